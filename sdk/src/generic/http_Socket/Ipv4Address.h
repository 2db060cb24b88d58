#pragma once

#include <netinet/in.h>
#include <sys/socket.h>

#include <cstdint>
#include <string>

namespace Quor {

// An IPv4 address and port; built from a dotted quad or a host name.
class Ipv4Address {
public:
    // 0.0.0.0, port 0: any local address.
    Ipv4Address();
    // Valid only when the host text resolved.
    Ipv4Address(const std::string& host, uint16_t port);

    bool IsValid() const { return valid_; }
    const sockaddr* SockAddr() const { return reinterpret_cast<const sockaddr*>(&address_); }
    socklen_t SockAddrLength() const { return sizeof address_; }
    int Family() const { return address_.sin_family; }
    bool IsAny() const;

private:
    sockaddr_in address_{};
    bool valid_ = false;
};

} // namespace Quor
