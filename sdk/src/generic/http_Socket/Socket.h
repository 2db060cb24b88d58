#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "ConsoleTrace.h"
#include "SocketHandlerLog.h"

namespace Quor {

class SocketHandler;
class SocketHandlerLink;

// Base of the sockets a SocketHandler drives. All event operations (On...) run on the thread that
// runs the handler's passes. Other threads may set the close request, destroy-on-removal,
// read-paused and owner-deletes flags, send, and wait for the socket's moments (connected, head
// or body complete) on its mutex and condition.
//
// Lifetime: the handler destroys a socket it removes when destroy-on-removal is set, unless
// owner-deletes is set; then it lets go and sets released, and the owner destroys it. A concrete
// socket class calls DetachFromHandler() first in its destructor, so that the handler's thread
// has left the object before any of its parts goes.
class Socket {
public:
    explicit Socket(SocketHandler& handler);
    virtual ~Socket();
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;

    int GetSocket() const { return socket_.load(); }
    uint32_t UniqueId() const { return uniqueId_; }

    // Closes the handle; 0 and a log line when it is closed already, else the system's result.
    virtual int Close();
    // Open and no close request.
    virtual bool IsReady() const;
    virtual void SendBuf(const char* bytes, size_t n);
    virtual void Send(const std::string& text);

    // Asks the handler to close and remove the socket (the first request counts).
    void SetCloseAndDelete();
    bool CloseAndDelete() const { return closeRequest_.load(); }
    // Seconds of the monotonic clock when the close was first requested.
    int64_t CloseTime() const { return closeTime_.load(); }

    void SetDestroyOnRemoval(bool flag) { destroyOnRemoval_.store(flag); }
    bool DestroyOnRemoval() const { return destroyOnRemoval_.load(); }
    // While set, reads are not taken from the network: the handler calls OnRead every pass and
    // the socket reports an empty read, so that its owner can drain what it holds. Clearing it
    // wakes the handler, which waits without reading the socket meanwhile.
    void SetReadPaused(bool flag);
    bool IsReadPaused() const { return readPaused_.load(); }
    bool IsConnected() const { return connected_.load(); }
    void SetConnected(bool flag) { connected_.store(flag); }
    // A read or send failed or the peer closed: the handler removes the socket without a
    // graceful close.
    bool IsLost() const { return lost_.load(); }
    void SetLost() { lost_.store(true); }
    bool CallOnConnect() const { return callOnConnect_.load(); }
    // Setting it asks the handler to run the connected handling in its next pass.
    void SetCallOnConnect(bool flag);
    void SetOwnerDeletes(bool flag) { ownerDeletes_.store(flag); }
    bool OwnerDeletes() const { return ownerDeletes_.load(); }
    bool IsReleased() const { return released_.load(); }
    void SetReleased() { released_.store(true); }

    // A timer of `seconds` from now; the handler calls OnTimedOut (or OnConnectTimedOut) once
    // it has run out. Checked once a second, and at the second it runs out.
    void SetTimer(int64_t seconds);
    void ClearTimer();
    bool TimerRunning() const { return timerLimit_.load() != 0; }
    bool TimerExpired(int64_t now) const;
    // The first second of the monotonic clock at which TimerExpired holds.
    int64_t TimerExpirySecond() const { return timerStart_.load() + timerLimit_.load() + 1; }

    // The moments an owner thread waits for.
    std::mutex& SocketMutex() { return socketMutex_; }
    // With SocketMutex() held: marks the socket signalled and wakes every waiter.
    void SignalSocketLocked();
    void SignalSocket();
    // With SocketMutex() held through `lock`: unless `reached()` holds or a signal came before,
    // waits until it holds, a signal comes or the timeout has passed; then clears the signal.
    template <class Predicate>
    void WaitForMoment(std::unique_lock<std::mutex>& lock, std::chrono::seconds timeout, Predicate reached);

    void SetInterest(bool read, bool write);
    void ClearInterest();
    void LogError(const std::string& function, int code, const std::string& message,
                  SocketHandlerLog::Level level);

    // What stream sockets add; a plain socket answers no.
    virtual bool IsConnecting() const { return false; }
    virtual int ConnectTimeout() const { return 0; }
    virtual bool FlushesBeforeClose() const { return false; }
    virtual bool HasQueuedOutput() const { return false; }
    virtual bool ShutdownDone() const { return true; }
    virtual void ShutdownSending() {}
    // Tells the handler what to watch the socket for, from the socket's own state.
    virtual void UpdateInterest() { SetInterest(true, false); }

    // What the socket shares with its handler; it outlives the socket.
    std::shared_ptr<SocketHandlerLink> HandlerLink() const { return link_; }

    virtual void OnRead() {}
    virtual void OnWrite() {}
    // The handler's wait reported an error condition for the socket.
    virtual void OnSocketError();
    // The handler has taken the socket out of its care (it may still destroy it afterwards).
    virtual void OnRemoved() {}
    virtual void OnConnected() {}
    virtual void OnLine(const std::string& line);
    virtual void OnConnectFailure() {}
    // reason: 0 peer closed, 2 receive error, 3 send error.
    virtual void OnDisconnectedWith(int reason, int error);
    virtual void OnDisconnected() {}
    virtual void OnTimedOut() {}
    virtual void OnConnectTimedOut() {}
    // The handler's readiness wait failed for good: the socket ends as lost.
    virtual void OnHandlerFailure(int error);

protected:
    void Attach(int handle) { socket_.store(handle); }
    // Whether the handler already watches as many sockets as it can.
    bool HandlerIsFull();
    // Takes the socket out of its handler's lists, waiting until the handler's thread is between
    // passes. Safe to call more than once; the destructor calls it too.
    void DetachFromHandler();
    static int64_t NowSeconds();

private:
    std::shared_ptr<SocketHandlerLink> link_;
    std::atomic<int> socket_{-1};
    const uint32_t uniqueId_;
    std::mutex socketMutex_;
    std::condition_variable socketCondition_;
    bool signalled_ = false;
    std::atomic<bool> closeRequest_{false};
    std::atomic<int64_t> closeTime_{0};
    std::atomic<bool> destroyOnRemoval_{false};
    std::atomic<bool> readPaused_{false};
    std::atomic<bool> connected_{false};
    std::atomic<bool> lost_{false};
    std::atomic<bool> callOnConnect_{false};
    std::atomic<bool> ownerDeletes_{false};
    std::atomic<bool> released_{false};
    std::atomic<int64_t> timerStart_{0};
    std::atomic<int64_t> timerLimit_{0};
    bool detached_ = false;
};

template <class Predicate>
void Socket::WaitForMoment(std::unique_lock<std::mutex>& lock, std::chrono::seconds timeout,
                           Predicate reached) {
    if (!reached()) {
        if (signalled_)
            ConsoleTrace::print("===> isAlreadySignal : %d\n", 1);
        else
            socketCondition_.wait_until(lock, std::chrono::steady_clock::now() + timeout,
                                        [&] { return signalled_ || reached(); });
    }
    signalled_ = false;
}

} // namespace Quor
