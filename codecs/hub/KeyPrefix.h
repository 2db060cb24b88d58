#pragma once

#include "Packet.h"

#include <cstddef>
#include <cstdint>

namespace Pux {

// The key prefix in front of a keyed packet's payload.
struct KeyPrefix {
    size_t size = 0; // 0: the packet carries none
    uint32_t seed = 0;
    uint32_t key = 0;
};

// Each gives false when the packet announces a prefix that it does not hold whole.
// H.264: 00 00 00 01 1F, a length byte n, the seed and key words; n + 6 bytes in all.
bool findH264KeyPrefix(const Packet& packet, KeyPrefix& prefix);
// MPEG-4: the seed and key words, unless the packet starts as a bare MPEG-4 stream does.
bool findMpeg4KeyPrefix(const Packet& packet, KeyPrefix& prefix);

} // namespace Pux
