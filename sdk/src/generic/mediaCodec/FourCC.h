#pragma once

#include <cstdint>

namespace Quor {

// A four-character code as the 32-bit little-endian value of its characters in memory order.
constexpr uint32_t makeFourCC(const char (&text)[5]) {
    return uint32_t(uint8_t(text[0])) | uint32_t(uint8_t(text[1])) << 8 | uint32_t(uint8_t(text[2])) << 16 |
           uint32_t(uint8_t(text[3])) << 24;
}

} // namespace Quor
