#pragma once

#include <cstddef>
#include <cstdint>

#include "FrameHeaderLayout.h"
#include "QuorSDK.h"

namespace Quor {

// The 32 bytes a recorder puts before every frame header of a GOP reply; little-endian.
struct __attribute__((packed)) FramePackagePrefix {
    char magic[4];
    uint8_t reserved4[8];
    // Bytes of the whole record, from the magic to the end of the trailer.
    uint32_t totalLength;
    uint8_t reserved16[16];
};

// A playback frame record as received: the prefix, the frame header (72 bytes, 88 from a recorder with a
// 64-bit server), the data and a 4-byte trailer.
struct __attribute__((packed)) FramePackageRecord32 {
    FramePackagePrefix prefix;
    FrameHeader32 header;
};

struct __attribute__((packed)) FramePackageRecord64 {
    FramePackagePrefix prefix;
    FrameHeader64 header;
};

static_assert(sizeof(FramePackagePrefix) == KYV_FRAME_PACKAGE_PREFIX_SIZE &&
              offsetof(FramePackagePrefix, totalLength) == 12);
static_assert(sizeof(FramePackageRecord32) == KYV_FRAME_PACKAGE_HEADER_SIZE &&
              offsetof(FramePackageRecord32, header) == KYV_FRAME_PACKAGE_PREFIX_SIZE);
static_assert(sizeof(FramePackageRecord64) == 120 &&
              offsetof(FramePackageRecord64, header) == KYV_FRAME_PACKAGE_PREFIX_SIZE);

constexpr uint32_t kFramePackagePrefixSize = sizeof(FramePackagePrefix);
inline constexpr char kFramePackageMagic[4] = {'0', '6', 'T', 'R'};

} // namespace Quor
