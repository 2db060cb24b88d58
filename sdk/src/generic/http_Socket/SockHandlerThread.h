#pragma once

#include "Thread.h"

namespace Quor {

class SockHandler;

// Runs the passes of one connection group; sleeps briefly while the group is empty.
class SockHandlerThread final : public Thread {
public:
    static constexpr int kIdleSleepMs = 10;

    SockHandlerThread(SockHandler& handler, int timeoutSeconds)
        : handler_(handler), timeoutSeconds_(timeoutSeconds) {}
    ~SockHandlerThread() override;

private:
    void run() override;

    SockHandler& handler_;
    const int timeoutSeconds_;
};

} // namespace Quor
