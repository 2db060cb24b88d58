#pragma once

#include "Thread.h"

namespace Quor {

// A thread that runs another object's Handler::run.
class HandlerThread final : public Thread {
public:
    explicit HandlerThread(Handler& handler) : handler_(handler) {}
    ~HandlerThread() override;

private:
    void run() override;

    Handler& handler_;
};

} // namespace Quor
