#pragma once

#include <atomic>

#include "Socket.h"

namespace Quor {

// A connection-oriented socket: connects in the background, optionally splits what arrives into
// lines, and closes gracefully by default.
class StreamSocket : public Socket {
public:
    static constexpr int kDefaultConnectTimeout = 5;

    explicit StreamSocket(SocketHandler& handler) : Socket(handler) {}

    // Open, no close request, and not connecting.
    bool IsReady() const override;
    bool IsConnecting() const override { return connecting_.load(); }
    // Connecting arms the connect timer (when its time-out is not 0); the end of connecting
    // clears the timer.
    void SetConnecting(bool flag);
    int ConnectTimeout() const override { return connectTimeout_.load(); }
    void SetConnectTimeout(int seconds) { connectTimeout_.store(seconds); }
    bool FlushesBeforeClose() const override { return flushBeforeClose_.load(); }
    void SetFlushBeforeClose(bool flag) { flushBeforeClose_.store(flag); }
    // In line mode arriving bytes are handed over line by line (OnLine), else as they come.
    void SetLineMode(bool flag) { lineMode_.store(flag); }
    bool LineMode() const { return lineMode_.load(); }

private:
    std::atomic<bool> connecting_{false};
    std::atomic<int> connectTimeout_{kDefaultConnectTimeout};
    std::atomic<bool> flushBeforeClose_{true};
    std::atomic<bool> lineMode_{false};
};

} // namespace Quor
