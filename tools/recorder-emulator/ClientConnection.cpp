/*
 * Writes and reads one accepted socket, applying the byte budget and pacing that beginAnswer sets
 * before an answer goes out through send. An atomic open flag ties the threads together: the first
 * to clear it shuts the socket down, and sends and reads that see it cleared give up. The handle
 * is closed only in the destructor, so its number cannot be reused while the object lives.
 */
#include "ClientConnection.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "OpenConnections.h"

namespace emulator {

namespace {

std::atomic<uint64_t> nextSerial{1};

} // namespace

ClientConnection::ClientConnection(int fd, Stopper& stopper) : fd_(fd), serial_(nextSerial++), stopper_(stopper) {
    OpenConnections::opened(serial_);
}

ClientConnection::~ClientConnection() {
    OpenConnections::shut(serial_);
    ::close(fd_);
}

void ClientConnection::beginAnswer(const PathFaults& faults) {
    budget_ = faults.closeAfterBytes;
    slow_ = faults.slow;
}

bool ClientConnection::send(const std::string& bytes) {
    // With 10 bytes of budget left and 25 to send, 10 go out, the budget reaches 0, the socket is
    // shut and the result is false.
    std::size_t allowed = budget_ ? std::min(*budget_, bytes.size()) : bytes.size();
    std::size_t piece = slow_ ? slow_->pieceBytes : allowed;
    for (std::size_t offset = 0; offset < allowed; offset += piece) {
        if (offset > 0 && slow_ && !stopper_.sleepFor(slow_->pauseMs))
            return false;
        if (!sendPiece(bytes.data() + offset, std::min(piece, allowed - offset)))
            return false;
    }
    // The budget runs on across the send calls of one answer. Using it up exactly also ends the
    // connection, and a budget of 0 does so before the first byte.
    if (budget_) {
        *budget_ -= allowed;
        if (*budget_ == 0) {
            shutdown();
            return false;
        }
    }
    return true;
}

bool ClientConnection::sendPiece(const char* data, std::size_t size) {
    while (size > 0) {
        if (!open_.load())
            return false;
        // MSG_NOSIGNAL turns a write to a closed peer into an error result; otherwise SIGPIPE
        // could end the whole process.
        ssize_t sent = ::send(fd_, data, size, MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent <= 0) {
            shutdown();
            return false;
        }
        data += sent;
        size -= static_cast<std::size_t>(sent);
    }
    return true;
}

long ClientConnection::receive(char* buffer, std::size_t size, int waitMs) {
    if (!open_.load())
        return -1;
    pollfd waiter{fd_, POLLIN, 0};
    int ready = ::poll(&waiter, 1, waitMs);
    if (ready == 0)
        return -2;
    if (ready < 0)
        return errno == EINTR ? -2 : -1;
    ssize_t received = ::recv(fd_, buffer, size, 0);
    if (received < 0)
        return errno == EINTR || errno == EAGAIN ? -2 : -1;
    // A shutdown by another thread wakes recv with 0, which would look like the peer closing, so
    // the flag is read again.
    return open_.load() ? static_cast<long>(received) : -1;
}

void ClientConnection::shutdown() {
    if (open_.exchange(false)) {
        ::shutdown(fd_, SHUT_RDWR);
        OpenConnections::shut(serial_);
    }
}

} // namespace emulator
