#pragma once

#include <array>
#include <cstdint>

namespace Quor {

// BT.601 limited-range YUV to RGB in 16.16 fixed point, one entry per 8-bit sample, built at compile time.
struct YuvToRgbTables {
    static constexpr int kClampOffset = 384;

    std::array<int32_t, 256> vToRed;
    std::array<int32_t, 256> uToBlue;
    std::array<int32_t, 256> uToGreen;
    std::array<int32_t, 256> vToGreen;
    std::array<int32_t, 256> luma;
    // Indexed with a value from -384 to 639 plus kClampOffset.
    std::array<uint8_t, 1024> clamp;

    uint8_t clamped(int32_t fixedPoint) const { return clamp[(fixedPoint >> 16) + kClampOffset]; }
};

// Packed YUY2 (row pitch width x 2) to 24-bit pixels in blue, green, red order (row pitch width x 3).
// With an odd width the last pixel of each row is left as it was.
void convertYuy2ToBgr24(int width, int height, const uint8_t* source, uint8_t* destination);

} // namespace Quor
