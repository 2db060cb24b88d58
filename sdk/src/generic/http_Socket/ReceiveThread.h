#pragma once

#include "Thread.h"

namespace Quor {

class SocketHandler;

// Runs the passes of one socket handler while it holds sockets, and idles in 5 ms steps while it
// holds none. A wait that fails for good ends every socket of the handler as lost instead of
// ending the thread. Destroying the object stops and joins the thread.
class ReceiveThread final : public Thread {
public:
    static constexpr int kIdleMilliseconds = 5;

    // Starts at once.
    ReceiveThread(SocketHandler& handler, long pollSeconds, long pollMicroseconds);
    ~ReceiveThread() override;

private:
    void run() override;
    void runPass();

    SocketHandler& handler_;
    const long pollSeconds_;
    const long pollMicroseconds_;
};

} // namespace Quor
