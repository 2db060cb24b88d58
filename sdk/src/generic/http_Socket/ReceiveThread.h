#pragma once

#include <atomic>

#include "Thread.h"

namespace Quor {

class SocketHandler;

// Runs the passes of one socket handler. A pass waits until a socket is ready, the handler is
// woken or a timer runs out, with no period of its own, so a thread whose handler holds no socket
// or only quiet ones sleeps until something happens. A wait that fails for good ends every socket
// of the handler as lost instead of ending the thread. Destroying the object stops and joins the
// thread.
class ReceiveThread final : public Thread {
public:
    // Starts at once. The poll time-out bounds the waits while a connect or close is handled.
    ReceiveThread(SocketHandler& handler, long pollSeconds, long pollMicroseconds);
    ~ReceiveThread() override;

private:
    void run() override;
    void runPass();
    bool ending() const { return ending_.load() || isStopping(); }

    SocketHandler& handler_;
    const long pollSeconds_;
    const long pollMicroseconds_;
    std::atomic<bool> ending_{false};
};

} // namespace Quor
