#pragma once

#include <chrono>
#include <cstdint>
#include <string>

// The far end of one loopback connection, driven step by step from the test's own thread: it listens on an
// ephemeral 127.0.0.1 port, accepts one connection, writes exactly what it is given and reads what arrived.
class AcceptedPeer {
public:
    AcceptedPeer();
    ~AcceptedPeer();
    AcceptedPeer(const AcceptedPeer&) = delete;
    AcceptedPeer& operator=(const AcceptedPeer&) = delete;

    uint16_t port() const { return port_; }
    // Accepts the connection that the client made already.
    bool accept();
    bool send(const std::string& bytes);
    // Waits until `size` bytes have arrived in all (or the peer closed); everything received so far.
    std::string receive(std::size_t size);
    // Waits until what arrived ends with `ending` (or the peer closed); everything received so far.
    std::string receiveUntil(const std::string& ending);
    void closeConnection();

private:
    template <class Done> std::string receiveWhileNot(Done done);

    int listenFd_ = -1;
    int fd_ = -1;
    uint16_t port_ = 0;
    std::string received_;
};
