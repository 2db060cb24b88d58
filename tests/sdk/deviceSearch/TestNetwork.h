#pragma once

#include <string>
#include <vector>

namespace devicesearchtest {

// The network the UPnP tests run on: a user and network namespace of their own with loopback and one
// virtual interface that carries 192.0.2.1 (the searching client), 192.0.2.2 and 192.0.2.3, multicast on,
// with routes to that subnet and to the SSDP group only. No test traffic can leave it.
class TestNetwork {
public:
    static constexpr char kInterface[] = "quor0";
    static constexpr char kClientAddress[] = "192.0.2.1";
    static constexpr char kRecorderAddress[] = "192.0.2.2";
    static constexpr char kOtherAddress[] = "192.0.2.3";
    static constexpr char kSsdpGroup[] = "239.255.255.250";

    // Runs this program again inside a fresh user and network namespace and gives its exit status; false,
    // with the reason, when the machine refuses the namespace.
    static bool rerunInside(char** argv, int& status, std::string& reason);
    // Whether this process is the one started inside the namespace.
    static bool inside();
    // Brings the namespace's interfaces up with the test addresses, once; false with the reason.
    static bool configure(std::string& error);

    // "net:[inode]" of this process and of the process that made the namespace.
    static std::string ownNamespace();
    static std::string parentNamespace();
    // Every IPv4 and IPv6 route of the main table, as "destination/prefix interface".
    static std::vector<std::string> routes();

    // Why the tests cannot run here; empty inside the namespace.
    static std::string& unavailableReason();

private:
    static bool addInterfaces(std::string& error);
};

} // namespace devicesearchtest
