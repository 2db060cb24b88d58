#pragma once

#include <cstdint>
#include <string>

#include "DeviceInfo.h"

namespace devicetest {

// The address of a peer on this machine, without a credential.
inline Quor::DeviceInfo loopbackInfo(uint16_t port, int32_t timeout = 30) {
    Quor::DeviceInfo info;
    info.ip = "127.0.0.1";
    info.port = port;
    info.timeout = timeout;
    return info;
}

// A complete 200 answer carrying `body`.
inline std::string answer(const std::string& body) {
    return "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

} // namespace devicetest
