/*
 * Accepts loopback connections on a background thread, counts each and closes it at once, without
 * reading from it. The socket listens before the thread starts, so an early client waits in the
 * backlog. The destructor raises a flag that the loop checks between polls.
 */
#include "LoopbackListener.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace testsupport {

namespace {

int bindLoopback(uint16_t& port) {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        throw std::runtime_error("socket");
    // The port stays 0 here, so the kernel picks a free one, which getsockname then reports.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
        throw std::runtime_error("bind");
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    port = ntohs(address.sin_port);
    return fd;
}

} // namespace

LoopbackListener::LoopbackListener() {
    listenFd_ = bindLoopback(port_);
    ::listen(listenFd_, 16);
    thread_ = std::thread([this] { acceptLoop(); });
}

LoopbackListener::~LoopbackListener() {
    stopping_ = true;
    // Joining before the close keeps the loop from polling a closed descriptor.
    thread_.join();
    ::close(listenFd_);
}

void LoopbackListener::acceptLoop() {
    while (!stopping_) {
        // The 20 ms limit bounds how long the destructor waits.
        pollfd p{listenFd_, POLLIN, 0};
        if (::poll(&p, 1, 20) > 0) {
            int fd = ::accept(listenFd_, nullptr, nullptr);
            if (fd >= 0) {
                ++accepted_;
                ::close(fd);
            }
        }
    }
}

uint16_t unusedLoopbackPort() {
    uint16_t port = 0;
    int fd = bindLoopback(port);
    ::close(fd);
    return port;
}

} // namespace testsupport
