/*
 * Holds the state of one socket as atomic flags and passes news of it to the handler through the
 * shared link. A setter first stores its flag and then notifies the handler, whose next pass acts
 * on it. The handler keeps each socket as a member from construction until DetachFromHandler()
 * takes it out. Owner threads wait under the socket's own mutex, apart from the handler's locks.
 */
#include "Socket.h"

#include <sys/socket.h>
#include <unistd.h>

#include "SocketError.h"
#include "SocketHandler.h"
#include "SocketHandlerLink.h"

namespace Quor {

namespace {

// SocketHandler compares these rising numbers to tell the newer of two sockets that have the same
// handle.
std::atomic<uint32_t> nextUniqueId{1};

} // namespace

Socket::Socket(SocketHandler& handler) : link_(handler.Link()), uniqueId_(nextUniqueId.fetch_add(1)) {
    handler.AddMember(this);
}

Socket::~Socket() {
    DetachFromHandler();
    if (GetSocket() != -1)
        Close();
}

void Socket::DetachFromHandler() {
    if (detached_)
        return;
    // A socket deleted within a pass arrives here on a thread that already holds this mutex, so
    // its holder must be able to lock it again.
    std::lock_guard pass(link_->passMutex());
    link_->withHandler([this](SocketHandler& handler) { handler.Remove(this); });
    detached_ = true;
}

int64_t Socket::NowSeconds() {
    using namespace std::chrono;
    // SocketHandler subtracts these seconds from its own clock's, so both must use the same clock.
    return duration_cast<seconds>(steady_clock::now().time_since_epoch()).count();
}

int Socket::Close() {
    int handle = GetSocket();
    if (handle == -1) {
        LogError("Socket::Close", 0, "file descriptor invalid", SocketHandlerLog::LOG_LEVEL_WARNING);
        return 0;
    }
    // The handler stops watching before the number goes back to the system, which may give it to
    // another socket at once.
    ClearInterest();
    int result = ::close(handle);
    if (result == -1) {
        int error = SocketError::last();
        LogError("close", error, SocketError::text(error), SocketHandlerLog::LOG_LEVEL_ERROR);
    }
    socket_.store(-1);
    return result;
}

bool Socket::IsReady() const { return GetSocket() != -1 && !CloseAndDelete(); }

void Socket::SendBuf(const char*, size_t) {}

void Socket::Send(const std::string&) {}

bool Socket::HandlerIsFull() {
    bool full = false;
    link_->withHandler([&full](SocketHandler& handler) { full = handler.IsFull(); });
    return full;
}

void Socket::SetCloseAndDelete() {
    // Later requests leave the close time alone, so they cannot prolong the graceful close.
    if (closeRequest_.exchange(true))
        return;
    closeTime_.store(NowSeconds());
    link_->withHandler([](SocketHandler& handler) { handler.SetCloseCheck(); });
}

void Socket::SetReadPaused(bool flag) {
    // Only a change from paused to not paused wakes the handler, whose current wait may leave out
    // reading for this socket.
    if (readPaused_.exchange(flag) && !flag)
        link_->withHandler([](SocketHandler& handler) { handler.Wake(); });
}

void Socket::SetCallOnConnect(bool flag) {
    callOnConnect_.store(flag);
    if (flag)
        link_->withHandler([](SocketHandler& handler) { handler.SetCallOnConnectCheck(); });
}

void Socket::SetTimer(int64_t seconds) {
    // The start goes in before the limit; otherwise a check in between could measure the new limit
    // from an old start.
    timerStart_.store(NowSeconds());
    timerLimit_.store(seconds);
    link_->withHandler([](SocketHandler& handler) { handler.SetTimerCheck(); });
}

void Socket::ClearTimer() {
    timerStart_.store(0);
    timerLimit_.store(0);
}

bool Socket::TimerExpired(int64_t now) const {
    int64_t limit = timerLimit_.load();
    // With start 100 and limit 5 the timer still runs at 105 and has expired at 106, the second
    // TimerExpirySecond() gives.
    return limit != 0 && now - timerStart_.load() > limit;
}

void Socket::SignalSocketLocked() {
    signalled_ = true;
    socketCondition_.notify_all();
}

void Socket::SignalSocket() {
    std::lock_guard lock(socketMutex_);
    SignalSocketLocked();
}

void Socket::SetInterest(bool read, bool write) {
    link_->withHandler([&](SocketHandler& handler) { handler.SetInterest(*this, read, write); });
}

void Socket::ClearInterest() {
    link_->withHandler([this](SocketHandler& handler) { handler.ClearInterest(*this); });
}

void Socket::LogError(const std::string& function, int code, const std::string& message,
                      SocketHandlerLog::Level level) {
    link_->withHandler(
        [&](SocketHandler& handler) { handler.LogError(this, function, code, message, level); });
}

void Socket::OnSocketError() {
    // SO_ERROR hands out the pending error and clears it, so the value is kept for the log.
    int error = 0;
    socklen_t length = sizeof error;
    ::getsockopt(GetSocket(), SOL_SOCKET, SO_ERROR, &error, &length);
    int code = SocketError::fromErrno(error);
    LogError("exception on select", code, SocketError::text(code), SocketHandlerLog::LOG_LEVEL_FATAL);
    SetCloseAndDelete();
}

void Socket::OnLine(const std::string&) {}

void Socket::OnDisconnectedWith(int, int) {}

void Socket::OnHandlerFailure(int) {
    // DropAll() runs the close handling right after this: the lost flag skips the graceful close,
    // and the destroy flag has the socket deleted unless its owner does that.
    SetDestroyOnRemoval(true);
    SetCloseAndDelete();
    SetLost();
}

} // namespace Quor
