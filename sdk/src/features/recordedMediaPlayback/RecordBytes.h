#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace Quor {

// Little-endian words of a frame record or package, at any alignment.
inline uint32_t read32(const uint8_t* bytes, size_t at = 0) {
    uint32_t value;
    std::memcpy(&value, bytes + at, sizeof value);
    return value;
}

inline uint16_t read16(const uint8_t* bytes, size_t at = 0) {
    uint16_t value;
    std::memcpy(&value, bytes + at, sizeof value);
    return value;
}

inline void write32(uint8_t* bytes, size_t at, uint32_t value) {
    std::memcpy(bytes + at, &value, sizeof value);
}

inline void write16(uint8_t* bytes, size_t at, uint16_t value) {
    std::memcpy(bytes + at, &value, sizeof value);
}

} // namespace Quor
