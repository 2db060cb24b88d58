#pragma once

#include <bit>
#include <cstdint>

// The first 48 bytes of a firmware or IP-camera module package, little-endian as the file holds them.
struct UpgradePackageHeader {
    // 8-bit text up to its first zero byte; "MVIPCAMIMG" in an IP-camera module image.
    char magic[32];
    uint8_t unread1[8];
    // 1 to 4 in a package.
    uint32_t headerValue;
    uint8_t unread2[4];
};

static_assert(sizeof(UpgradePackageHeader) == 48, "UpgradePackageHeader is the package's first 48 bytes");
static_assert(std::endian::native == std::endian::little, "the package's words are read in place");
