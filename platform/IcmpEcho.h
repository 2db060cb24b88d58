#pragma once

#include <chrono>
#include <cstdint>
#include <string>

// One ICMP echo to an IPv4 host, as the client's reachability test of a recorder asks. It goes over an
// unprivileged ICMP datagram socket; where the system forbids those (net.ipv4.ping_group_range), a TCP
// connect to the recorder's port stands in. Blocks the caller for at most the time-out; any thread may call.
class IcmpEcho {
public:
    // True when the host answered within the time-out; false for an address that is no IPv4 text.
    static bool reaches(const std::string& ipv4Address, uint16_t fallbackPort,
                        std::chrono::milliseconds timeout);

    // The stand-in alone: true when a TCP connect to the port succeeds within the time-out.
    static bool connects(const std::string& ipv4Address, uint16_t port, std::chrono::milliseconds timeout);

    // The echo alone: true on a reply, false on silence; nothing when the system refuses the socket.
    enum class Outcome { Reply, NoReply, Forbidden };
    static Outcome echo(const std::string& ipv4Address, std::chrono::milliseconds timeout);
};
