/*
 * Runs one TCP client connection over a non-blocking handle. Open starts the connect, and one that
 * does not finish at once is completed or failed later by OnWrite. OnRead receives up to 4096
 * bytes and passes them through HandOverRead to the line splitter or to OnRawBytes. SendBuf offers
 * bytes to the network directly while nothing is queued and leaves the rest in output_, which
 * OnWrite sends later; outputMutex_ guards that queue. Failures tell the owner and mark the socket
 * for closing and deletion instead of destroying it on the spot.
 */
#include "TcpSocket.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

#include "CharClasses.h"
#include "Exception.h"
#include "SocketError.h"
#include "SocketHandler.h"

namespace Quor {

namespace {

// Reads reported while paused, across all sockets: every third one sleeps, so that a paused
// socket whose peer keeps sending does not spin its handler's thread.
std::atomic<unsigned> pausedReads{0};

bool setNonBlocking(int handle) {
    int flags = ::fcntl(handle, F_GETFL, 0);
    return flags != -1 && ::fcntl(handle, F_SETFL, flags | O_NONBLOCK) != -1;
}

} // namespace

TcpSocket::TcpSocket(SocketHandler& handler) : StreamSocket(handler) {}

TcpSocket::~TcpSocket() {
    DetachFromHandler();
    if (GetSocket() != -1)
        Close();
}

// Until Attach the handle belongs to this function alone, so the failure paths close it
// themselves; afterwards Close() finds it through GetSocket().
bool TcpSocket::Open(const Ipv4Address& remote, const Ipv4Address& local) {
    if (!remote.IsValid()) {
        LogError("Open", 0, "Invalid SocketAddress", SocketHandlerLog::LOG_LEVEL_FATAL);
        SetCloseAndDelete();
        return false;
    }
    if (HandlerIsFull()) {
        LogError("Open", 0, "no space left for more sockets", SocketHandlerLog::LOG_LEVEL_FATAL);
        SetCloseAndDelete();
        return false;
    }
    SetConnecting(false);
    int handle = ::socket(remote.Family(), SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP);
    if (handle == -1) {
        int error = SocketError::last();
        LogError("socket", error, SocketError::text(error), SocketHandlerLog::LOG_LEVEL_FATAL);
        throw Exception("socket() failed: " + SocketError::text(error));
    }
    SetOptions(handle);
    if (!setNonBlocking(handle)) {
        int error = SocketError::last();
        LogError("ioctlsocket(FIONBIO)", error, SocketError::text(error), SocketHandlerLog::LOG_LEVEL_FATAL);
        SetCloseAndDelete();
        ::close(handle);
        return false;
    }
    if (!local.IsAny() && ::bind(handle, local.SockAddr(), local.SockAddrLength()) == -1) {
        int error = SocketError::last();
        LogError("bind", error, SocketError::text(error), SocketHandlerLog::LOG_LEVEL_FATAL);
        SetCloseAndDelete();
        ::close(handle);
        return false;
    }
    if (::connect(handle, remote.SockAddr(), remote.SockAddrLength()) == 0) {
        Attach(handle);
        CompleteConnect();
        return true;
    }
    int error = SocketError::last();
    // A connect still under way is a success for the caller; with the connecting state set,
    // OnWrite reads the outcome instead of sending.
    if (error == SocketError::kInProgress || error == SocketError::kWouldBlock) {
        Attach(handle);
        SetConnecting(true);
        return true;
    }
    LogError("connect: failed", error, SocketError::text(error), SocketHandlerLog::LOG_LEVEL_FATAL);
    SetCloseAndDelete();
    ::close(handle);
    return false;
}

void TcpSocket::SetOptions(int handle) {
    int on = 1;
    if (::setsockopt(handle, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) == -1)
        LogError("setsockopt(SOL_SOCKET, SO_REUSEADDR)", SocketError::last(),
                 SocketError::text(SocketError::last()), SocketHandlerLog::LOG_LEVEL_FATAL);
    if (::setsockopt(handle, SOL_SOCKET, SO_KEEPALIVE, &on, sizeof on) == -1)
        LogError("setsockopt(SOL_SOCKET, SO_KEEPALIVE)", SocketError::last(),
                 SocketError::text(SocketError::last()), SocketHandlerLog::LOG_LEVEL_FATAL);
}

// Needs the connecting state cleared first: UpdateInterest would otherwise go on asking for writes
// alone. Bytes queued during the connect make it ask for writes as well as reads, and OnWrite then
// sends them.
void TcpSocket::CompleteConnect() {
    SetCallOnConnect(true);
    UpdateInterest();
}

// The reason handed to the owner is 0 when the peer ended the stream and 2 when receiving failed;
// FinishSend uses 3. Marking the shutdown done and the socket lost keeps Close() from shutting
// down or reading a dead connection.
void TcpSocket::Lose(int reason, int error) {
    OnDisconnected();
    OnDisconnectedWith(reason, error);
    SetDestroyOnRemoval(true);
    SetCloseAndDelete();
    shutdownDone_.store(true);
    SetFlushBeforeClose(false);
    SetLost();
}

void TcpSocket::OnRead() {
    if (IsReadPaused()) {
        if (pausedReads.fetch_add(1) % 3 == 2)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        OnRawBytes(nullptr, 0);
        return;
    }
    // The buffer has one byte more than is asked for: a full read of 4096 puts the terminator at
    // index 4096, the last one.
    ssize_t n = ::recv(GetSocket(), receiveBuffer_, kReceiveSize, 0);
    if (n < 0) {
        int error = SocketError::last();
        if (error == SocketError::kWouldBlock || errno == EINTR)
            return;
        LogError("read", error, SocketError::text(error), SocketHandlerLog::LOG_LEVEL_FATAL);
        Lose(2, error);
        return;
    }
    if (n == 0) {
        Lose(0, 0);
        return;
    }
    receiveBuffer_[n] = '\0';
    HandOverRead(receiveBuffer_, static_cast<size_t>(n));
}

void TcpSocket::HandOverRead(const char* bytes, size_t n) {
    if (LineMode()) {
        SplitLines(bytes, n);
        return;
    }
    // The line that switched line mode off may have ended a read halfway through its CR LF: the other half
    // is not content.
    const size_t skipped = SkipLineEndHalf(bytes, n);
    if (skipped < n)
        OnRawBytes(bytes + skipped, n - skipped);
}

void TcpSocket::OnRawBytes(const char*, size_t) {}

void TcpSocket::LineTooLong() {
    line_.clear();
    LogError("TcpSocket::OnRead", -1, "maximum tcp_line_size exceeded, connection closed",
             SocketHandlerLog::LOG_LEVEL_FATAL);
    SetCloseAndDelete();
}

size_t TcpSocket::SkipLineEndHalf(const char* bytes, size_t n) {
    // A read ending in "A\r" followed by one starting with "\nB" skips the \n. A second \r would
    // be kept, since a repeated character ends an empty line of its own.
    const bool otherHalf = lastWasLineEnd_ && n > 0 && isLineEnd(bytes[0]) && bytes[0] != lineEndChar_;
    lastWasLineEnd_ = false;
    return otherHalf ? 1 : 0;
}

// Collects a line across reads in line_: a finished line goes to OnLine without its ending, and an
// unfinished tail waits for the next call. The longest line that passes has kTcpLineSize - 1
// characters.
void TcpSocket::SplitLines(const char* bytes, size_t n) {
    size_t i = SkipLineEndHalf(bytes, n);
    size_t start = i;
    while (i < n) {
        char c = bytes[i];
        if (!isLineEnd(c)) {
            ++i;
            continue;
        }
        if (line_.size() + (i - start) >= SocketHandler::kTcpLineSize) {
            LineTooLong();
            return;
        }
        line_.append(bytes + start, i - start);
        size_t next = i + 1;
        // In "A\r\nB" the \r is at 1 and next becomes 3, so the pair counts once; "\n\n" gives two
        // line ends. An ending on the last byte may have its other half in the next read, so it is
        // remembered.
        if (next < n && isLineEnd(bytes[next]) && bytes[next] != c) {
            ++next;
        } else if (next == n) {
            lastWasLineEnd_ = true;
            lineEndChar_ = c;
        }
        std::string line;
        line.swap(line_);
        OnLine(line);
        i = next;
        start = i;
        // OnLine may have switched line mode off; what follows that line in this read is then raw
        // content.
        if (!LineMode()) {
            if (i < n)
                OnRawBytes(bytes + i, n - i);
            return;
        }
    }
    // The unfinished tail meets the same limit, so a peer that never ends its line cannot make
    // line_ grow without bound.
    if (line_.size() + (n - start) >= SocketHandler::kTcpLineSize) {
        LineTooLong();
        return;
    }
    line_.append(bytes + start, n - start);
}

bool TcpSocket::HasQueuedOutput() const {
    std::lock_guard lock(outputMutex_);
    return !output_.empty();
}

// The caller holds the output mutex. With nothing queued, 1,500,000 bytes become a block of
// 1,024,000 and one of 476,000. A later call fills up the last block first, even when part of it
// has been sent, since readOffset marks where sending resumes.
void TcpSocket::Queue(const char* bytes, size_t n) {
    while (n > 0) {
        if (output_.empty() || output_.back().data.size() >= kOutputBlockSize)
            output_.emplace_back();
        std::vector<char>& block = output_.back().data;
        size_t take = std::min(n, kOutputBlockSize - block.size());
        block.insert(block.end(), bytes, bytes + take);
        bytes += take;
        n -= take;
    }
}

// Sends queued blocks in order until the network would block; the output mutex is held.
TcpSocket::SendOutcome TcpSocket::SendQueued() {
    SendOutcome outcome;
    while (!output_.empty()) {
        Block& block = output_.front();
        size_t left = block.data.size() - block.readOffset;
        ssize_t sent = ::send(GetSocket(), block.data.data() + block.readOffset, left, MSG_NOSIGNAL);
        // A full network or an interrupted call leaves both flags unset, so FinishSend does
        // nothing and the block stays for the next OnWrite.
        if (sent < 0) {
            int error = SocketError::last();
            if (error != SocketError::kWouldBlock && errno != EINTR) {
                outcome.failed = true;
                outcome.error = error;
            }
            return outcome;
        }
        block.readOffset += static_cast<size_t>(sent);
        if (block.readOffset < block.data.size())
            return outcome;
        output_.pop_front();
    }
    outcome.emptied = true;
    return outcome;
}

// Reports what a send met; outside the output mutex, since the reports reach the owner.
void TcpSocket::FinishSend(const SendOutcome& outcome) {
    if (outcome.failed) {
        LogError("send", outcome.error, SocketError::text(outcome.error), SocketHandlerLog::LOG_LEVEL_FATAL);
        OnDisconnected();
        OnDisconnectedWith(3, outcome.error);
        SetCloseAndDelete();
        SetFlushBeforeClose(false);
        SetLost();
    } else if (outcome.emptied) {
        OnSendQueueEmpty();
    }
}

// The caller holds outputMutex_. Writes are asked for only during a connect or with bytes queued,
// because an idle connection is nearly always writable and would keep ending the wait at once.
void TcpSocket::UpdateInterestLocked() {
    if (IsConnecting())
        SetInterest(false, true);
    else
        SetInterest(true, !output_.empty());
}

void TcpSocket::UpdateInterest() {
    std::lock_guard lock(outputMutex_);
    UpdateInterestLocked();
}

void TcpSocket::OnWrite() {
    if (IsConnecting()) {
        int error = 0;
        socklen_t length = sizeof error;
        ::getsockopt(GetSocket(), SOL_SOCKET, SO_ERROR, &error, &length);
        if (error == 0) {
            SetConnecting(false);
            CompleteConnect();
            return;
        }
        int code = SocketError::fromErrno(error);
        LogError("tcp: connect failed", code, SocketError::text(code), SocketHandlerLog::LOG_LEVEL_FATAL);
        ClearInterest();
        SetConnecting(false);
        SetCloseAndDelete();
        OnConnectFailure();
        return;
    }
    SendOutcome outcome;
    {
        std::lock_guard lock(outputMutex_);
        if (output_.empty())
            LogError("OnWrite", -1, "Empty output buffer in OnWrite", SocketHandlerLog::LOG_LEVEL_WARNING);
        else
            outcome = SendQueued();
        // Still under the same lock, so that a SendBuf on another thread cannot queue bytes
        // between the send and this decision and lose its write interest.
        UpdateInterestLocked();
    }
    FinishSend(outcome);
}

void TcpSocket::SendBuf(const char* bytes, size_t n) {
    if (!IsReady() && !IsConnecting()) {
        std::string reasons;
        if (GetSocket() == -1)
            reasons += " * GetSocket() == INVALID_SOCKET";
        if (IsConnecting())
            reasons += " * Connecting()";
        if (CloseAndDelete())
            reasons += " * CloseAndDelete()";
        LogError("SendBuf", -1, "Attempt to write to a non-ready socket" + reasons,
                 SocketHandlerLog::LOG_LEVEL_INFO);
        return;
    }
    std::lock_guard lock(outputMutex_);
    if (!IsConnected()) {
        LogError("SendBuf", -1, "Attempt to write to a non-connected socket, will be sent on connect",
                 SocketHandlerLog::LOG_LEVEL_INFO);
        Queue(bytes, n);
        UpdateInterestLocked();
        return;
    }
    // Direct sending is allowed only with an empty queue, or these bytes would overtake older
    // ones. If 600 of 1000 bytes are taken, the last 400 are queued; with all taken, Queue has
    // nothing to add.
    if (output_.empty()) {
        ssize_t sent = ::send(GetSocket(), bytes, n, MSG_NOSIGNAL);
        // A failure is left to the handler's thread: the bytes stay queued, the next write
        // attempt there meets the same error and reports it.
        if (sent > 0) {
            bytes += sent;
            n -= static_cast<size_t>(sent);
        }
    }
    Queue(bytes, n);
    UpdateInterestLocked();
}

void TcpSocket::Send(const std::string& text) { SendBuf(text.data(), text.size()); }

void TcpSocket::ShutdownSending() {
    if (::shutdown(GetSocket(), SHUT_WR) == -1) {
        int error = SocketError::last();
        LogError("graceful shutdown", error, SocketError::text(error), SocketHandlerLog::LOG_LEVEL_ERROR);
    }
    // Set even when the call failed, so Close() does not try a second time.
    shutdownDone_.store(true);
}

// The output mutex keeps other threads from sending on the handle while it closes. The handle is
// made non-blocking first because the read after the shutdown, which only logs data nobody took,
// must not wait.
int TcpSocket::Close() {
    std::lock_guard lock(outputMutex_);
    int handle = GetSocket();
    if (handle == -1)
        return Socket::Close();
    setNonBlocking(handle);
    if (!IsLost() && IsConnected() && !shutdownDone_.load() && ::shutdown(handle, SHUT_WR) == -1) {
        int error = SocketError::last();
        LogError("shutdown", error, SocketError::text(error), SocketHandlerLog::LOG_LEVEL_ERROR);
    }
    if (!IsLost()) {
        char rest[1000];
        ssize_t n = ::recv(handle, rest, sizeof rest, 0);
        if (n > 0)
            LogError("read() after shutdown", static_cast<int>(n), "bytes read",
                     SocketHandlerLog::LOG_LEVEL_WARNING);
    }
    return Socket::Close();
}

void TcpSocket::OnSocketError() {
    if (!IsConnecting()) {
        Socket::OnSocketError();
        return;
    }
    SetConnecting(false);
    SetCloseAndDelete();
    OnConnectFailure();
}

// OnConnectFailure runs while the socket still counts as connecting; OnSocketError and OnWrite
// clear that state first.
void TcpSocket::OnConnectTimedOut() {
    LogError("connect", -1, "connect timeout", SocketHandlerLog::LOG_LEVEL_FATAL);
    SetCloseAndDelete();
    OnConnectFailure();
    SetConnecting(false);
}

// The owner hears of a failed connect or of a lost connection, never both, and of neither when the
// socket was in neither state.
void TcpSocket::OnHandlerFailure(int error) {
    if (IsConnecting()) {
        SetConnecting(false);
        OnConnectFailure();
    } else if (IsConnected()) {
        OnDisconnected();
        OnDisconnectedWith(2, error);
    }
    shutdownDone_.store(true);
    SetFlushBeforeClose(false);
    StreamSocket::OnHandlerFailure(error);
}

} // namespace Quor
