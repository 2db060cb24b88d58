#pragma once

#include <atomic>

#include "Thread.h"

namespace Quor {

class SockHandler;

// Runs the passes of one connection group; an empty group's thread waits until a connection is added or
// the thread is asked to end.
class SockHandlerThread final : public Thread {
public:
    SockHandlerThread(SockHandler& handler, int timeoutSeconds)
        : handler_(handler), timeoutSeconds_(timeoutSeconds) {}
    ~SockHandlerThread() override;

private:
    void run() override;

    SockHandler& handler_;
    const int timeoutSeconds_;
    std::atomic<bool> ending_{false};
};

} // namespace Quor
