/*
 * Tests whether an IPv4 host answers, first by an ICMP echo and, only where the system refuses the
 * ICMP socket, by a TCP connect. Both attempts turn their time-out into a deadline, use a
 * non-blocking socket and do their waiting in waitFor, which polls for the time left. Calls share
 * no state, and the Socket object closes the descriptor on each way out.
 */
#include "IcmpEcho.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/ip_icmp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <optional>

namespace {

using Clock = std::chrono::steady_clock;

constexpr uint8_t kEchoRequest = 8;
constexpr uint8_t kEchoReply = 0;
constexpr uint16_t kSequence = 1;
// The request's payload: a fixed text padded with zero bytes to 32 bytes.
constexpr char kPayloadText[] = "Data Buffer";
constexpr size_t kPayloadSize = 32;
constexpr size_t kReplyBufferSize = 60;

class Socket {
public:
    explicit Socket(int fd) : fd_(fd) {}
    ~Socket() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    int fd() const { return fd_; }

private:
    int fd_;
};

// Takes only dotted-decimal text, so no name lookup can hold up the caller.
std::optional<sockaddr_in> ipv4Endpoint(const std::string& address, uint16_t port) {
    sockaddr_in endpoint{};
    endpoint.sin_family = AF_INET;
    endpoint.sin_port = htons(port);
    if (inet_pton(AF_INET, address.c_str(), &endpoint.sin_addr) != 1) {
        return std::nullopt;
    }
    return endpoint;
}

// A passed deadline gives 0, because poll takes a negative time-out as endless.
int remainingMs(Clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

// Works out the time left again after a signal, so that interruptions don't lengthen the wait.
// True also for an error on the socket, which the caller then reads from it.
bool waitFor(int fd, short events, Clock::time_point deadline) {
    pollfd entry{fd, events, 0};
    int ready = 0;
    do {
        ready = ::poll(&entry, 1, remainingMs(deadline));
    } while (ready < 0 && errno == EINTR);
    return ready > 0;
}

// One's complement sum over big-endian 16-bit words, an odd last byte being the high half of a
// word. Carries are folded back in: 0xFFFF and 0x0002 sum to 0x10001, fold to 0x0002 and give
// 0xFFFD.
uint16_t internetChecksum(const uint8_t* bytes, size_t size) {
    uint32_t sum = 0;
    for (size_t i = 0; i + 1 < size; i += 2) {
        sum += static_cast<uint32_t>(bytes[i] << 8 | bytes[i + 1]);
    }
    if (size % 2 != 0) {
        sum += static_cast<uint32_t>(bytes[size - 1] << 8);
    }
    while (sum >> 16 != 0) {
        sum = (sum & 0xFFFF) + (sum >> 16);
    }
    return static_cast<uint16_t>(~sum);
}

std::array<uint8_t, sizeof(icmphdr) + kPayloadSize> echoRequest() {
    std::array<uint8_t, sizeof(icmphdr) + kPayloadSize> packet{};
    icmphdr header{};
    header.type = kEchoRequest;
    header.un.echo.sequence = htons(kSequence);
    std::memcpy(packet.data(), &header, sizeof(header));
    // Copies 12 bytes, terminator included; the other 20 are already zero.
    std::memcpy(packet.data() + sizeof(header), kPayloadText, sizeof(kPayloadText));
    // The checksum field must still be zero while the sum is taken, so it is filled in last.
    const uint16_t checksum = htons(internetChecksum(packet.data(), packet.size()));
    std::memcpy(packet.data() + offsetof(icmphdr, checksum), &checksum, sizeof(checksum));
    return packet;
}

// The kernel hands a datagram ICMP socket only the replies to its own identifier.
bool isOurReply(const uint8_t* bytes, ssize_t size) {
    // The cast keeps the comparison signed, so the -1 of a failed recv is rejected before the
    // buffer is read.
    if (size < static_cast<ssize_t>(sizeof(icmphdr))) {
        return false;
    }
    icmphdr header{};
    std::memcpy(&header, bytes, sizeof(header));
    return header.type == kEchoReply && ntohs(header.un.echo.sequence) == kSequence;
}

} // namespace

bool IcmpEcho::reaches(const std::string& ipv4Address, uint16_t fallbackPort,
                       std::chrono::milliseconds timeout) {
    switch (echo(ipv4Address, timeout)) {
    case Outcome::Reply:
        return true;
    case Outcome::NoReply:
        return false;
    // Only a failed socket creation gives this, before any waiting, so the connect can have the
    // whole time-out.
    case Outcome::Forbidden:
        break;
    }
    return connects(ipv4Address, fallbackPort, timeout);
}

IcmpEcho::Outcome IcmpEcho::echo(const std::string& ipv4Address, std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    const std::optional<sockaddr_in> endpoint = ipv4Endpoint(ipv4Address, 0);
    if (!endpoint) {
        return Outcome::NoReply;
    }
    Socket socket(::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_ICMP));
    if (socket.fd() < 0) {
        return errno == EACCES || errno == EPERM || errno == EPROTONOSUPPORT ? Outcome::Forbidden
                                                                             : Outcome::NoReply;
    }
    const auto request = echoRequest();
    if (::sendto(socket.fd(), request.data(), request.size(), 0,
                 reinterpret_cast<const sockaddr*>(&*endpoint), sizeof(*endpoint)) < 0) {
        return Outcome::NoReply;
    }
    std::array<uint8_t, kReplyBufferSize> reply{};
    while (waitFor(socket.fd(), POLLIN, deadline)) {
        const ssize_t size = ::recv(socket.fd(), reply.data(), reply.size(), 0);
        if (isOurReply(reply.data(), size)) {
            return Outcome::Reply;
        }
        // A datagram that doesn't match is dropped and the wait goes on, as after EAGAIN or EINTR;
        // another error ends it.
        if (size < 0 && errno != EAGAIN && errno != EINTR) {
            return Outcome::NoReply;
        }
    }
    return Outcome::NoReply;
}

bool IcmpEcho::connects(const std::string& ipv4Address, uint16_t port, std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    const std::optional<sockaddr_in> endpoint = ipv4Endpoint(ipv4Address, port);
    if (!endpoint) {
        return false;
    }
    Socket socket(::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (socket.fd() < 0) {
        return false;
    }
    if (::connect(socket.fd(), reinterpret_cast<const sockaddr*>(&*endpoint), sizeof(*endpoint)) == 0) {
        return true;
    }
    if (errno != EINPROGRESS || !waitFor(socket.fd(), POLLOUT, deadline)) {
        return false;
    }
    // The socket turns writable after a refusal too, so SO_ERROR decides.
    int error = 0;
    socklen_t length = sizeof(error);
    return ::getsockopt(socket.fd(), SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
}
