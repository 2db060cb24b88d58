/*
 * Listens from construction on, takes one client in accept() and then moves bytes over that
 * connection, with waits for input limited to 30 seconds. Both receive methods share one loop and
 * differ only in its end condition. What they read gathers in a single buffer that is never
 * emptied, so accept() must have succeeded first and each result contains the earlier ones.
 */
#include "AcceptedPeer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "ListenOnLoopback.h"

AcceptedPeer::AcceptedPeer() {
    sockaddr_in address{};
    listenFd_ = sockettest::listenOnLoopback(4, address);
    if (listenFd_ >= 0)
        port_ = ntohs(address.sin_port);
}

AcceptedPeer::~AcceptedPeer() {
    closeConnection();
    if (listenFd_ >= 0)
        ::close(listenFd_);
}

bool AcceptedPeer::accept() {
    // Polling first turns a client that never connects into a failure instead of an endless
    // accept.
    pollfd waiter{listenFd_, POLLIN, 0};
    if (::poll(&waiter, 1, 30000) != 1)
        return false;
    fd_ = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
    return fd_ >= 0;
}

bool AcceptedPeer::send(const std::string& bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        // The kernel may take only part of the bytes, so the loop goes on from there. MSG_NOSIGNAL
        // makes a closed connection an error instead of a SIGPIPE that would end the test program.
        ssize_t count = ::send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (count <= 0)
            return false;
        sent += static_cast<std::size_t>(count);
    }
    return true;
}

std::string AcceptedPeer::receive(std::size_t size) {
    return receiveWhileNot([&] { return received_.size() >= size; });
}

std::string AcceptedPeer::receiveUntil(const std::string& ending) {
    return receiveWhileNot([&] { return received_.ends_with(ending); });
}

template <class Done> std::string AcceptedPeer::receiveWhileNot(Done done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!done()) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd waiter{fd_, POLLIN, 0};
        // The check for time left comes first because a negative timeout would make poll wait
        // forever.
        if (left.count() <= 0 || ::poll(&waiter, 1, static_cast<int>(left.count())) != 1)
            break;
        char buffer[8192];
        ssize_t count = ::recv(fd_, buffer, sizeof buffer, 0);
        if (count <= 0)
            break;
        received_.append(buffer, static_cast<std::size_t>(count));
    }
    return received_;
}

void AcceptedPeer::closeConnection() {
    if (fd_ >= 0)
        ::close(fd_);
    // Keeps the destructor from closing the same descriptor again.
    fd_ = -1;
}
