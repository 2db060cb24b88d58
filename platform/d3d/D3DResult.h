#pragma once

#include <cstdint>

namespace platform {

// Result codes of the surface layer, with the values the renderer's logs have always shown.
using D3DResult = int32_t;

constexpr D3DResult kD3DOk = 0;
constexpr D3DResult kD3DErrDeviceLost = static_cast<int32_t>(0x88760868);
constexpr D3DResult kD3DErrDeviceNotReset = static_cast<int32_t>(0x88760869);
constexpr D3DResult kD3DErrDriverInternalError = static_cast<int32_t>(0x88760827);
constexpr D3DResult kD3DErrInvalidCall = static_cast<int32_t>(0x8876086C);
constexpr D3DResult kD3DErrNotAvailable = static_cast<int32_t>(0x8876086A);
constexpr D3DResult kD3DErrOutOfVideoMemory = static_cast<int32_t>(0x8876017C);
constexpr D3DResult kD3DXErrInvalidData = static_cast<int32_t>(0x88760B59);

// A rectangle whose right and bottom are exclusive.
struct D3DRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int width() const { return right - left; }
    int height() const { return bottom - top; }
};

} // namespace platform
