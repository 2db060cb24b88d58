#pragma once

#include <cstdint>
#include <string>

namespace Quor {

// A recorder's connection record and properties: what every request is written from, and what
// kyvGetDeviceInfo hands out field by field. Devices own one; sockets keep their own copy.
struct DeviceInfo {
    static constexpr int kRightFlagCount = 11;
    static constexpr int kChannelMaskCount = 4;

    std::string ip;
    int32_t port = 0;
    std::string user;
    std::string pass;
    // Seconds; limits connect, send and receive.
    int32_t timeout = 0;
    // The whole body of "/webFile.txt".
    std::string deviceVersion;
    // Base64 value after "Authorization: Basic "; empty before login.
    std::string credential;
    // 0 LINUX, 1 WINDOWS, 2 IOS: also the form of the recorder's times.
    int32_t serverOs = 0;
    int32_t is64BitServer = 0;
    // Register reply Items 114, 14, 1, 123, 100, 7, 85, 92, 37, 87 and 95, in this order.
    int32_t rightFlags[kRightFlagCount] = {};
    // Item 17 rows of types 14, 55, 91 and 64, in this order.
    uint32_t channelMasks[kChannelMaskCount] = {};
};

} // namespace Quor
