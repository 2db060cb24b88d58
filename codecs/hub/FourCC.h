#pragma once

#include <cstdint>

namespace Pux {

// A FourCC as the 32-bit little-endian value of its four characters.
constexpr uint32_t fourCC(const char (&text)[5]) {
    return uint32_t(uint8_t(text[0])) | uint32_t(uint8_t(text[1])) << 8 | uint32_t(uint8_t(text[2])) << 16 |
           uint32_t(uint8_t(text[3])) << 24;
}

// Bits per pixel of a pixel-format FourCC, 0 for one the hub does not know.
constexpr uint16_t bitsPerPixelOf(uint32_t format) {
    switch (format) {
    case fourCC("I420"):
    case fourCC("YV12"):
        return 12;
    case fourCC("RGB2"):
    case fourCC("YUY2"):
        return 16;
    case fourCC("RGB3"):
        return 24;
    case fourCC("YVU9"):
        return 9;
    default:
        return 0;
    }
}

} // namespace Pux
