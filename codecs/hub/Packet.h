#pragma once

#include <cstddef>
#include <cstdint>

namespace Pux {

// The part of a caller's input not yet taken by a header or prefix. Writable: keyed payloads are
// descrambled in place.
struct Packet {
    uint8_t* data;
    size_t size;

    void skip(size_t count) {
        data += count;
        size -= count;
    }
};

inline uint16_t readLe16(const uint8_t* bytes) {
    return uint16_t(bytes[0] | bytes[1] << 8);
}

inline uint32_t readLe32(const uint8_t* bytes) {
    return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
}

} // namespace Pux
