/*
 * Fills a socket address from host text and port, recording whether resolution succeeded; family
 * and port are set even when it failed.
 */
#include "Ipv4Address.h"

#include <arpa/inet.h>

#include "Utility.h"

namespace Quor {

Ipv4Address::Ipv4Address() : valid_(true) { address_.sin_family = AF_INET; }

Ipv4Address::Ipv4Address(const std::string& host, uint16_t port) {
    valid_ = resolveAddress(host.c_str(), address_);
    address_.sin_family = AF_INET;
    address_.sin_port = htons(port);
}

bool Ipv4Address::IsAny() const { return address_.sin_addr.s_addr == INADDR_ANY && address_.sin_port == 0; }

} // namespace Quor
