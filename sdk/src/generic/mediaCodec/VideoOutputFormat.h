#pragma once

#include <cstddef>
#include <cstdint>

#include "FourCC.h"

namespace Quor {

// The pixel formats a decoded picture can be delivered in.
class VideoOutputFormat {
public:
    static constexpr uint32_t kYuy2 = makeFourCC("YUY2");
    static constexpr uint32_t kRgb3 = makeFourCC("RGB3");

    // The format delivered for a request: the request itself when it is known, else YUY2.
    static uint32_t choose(uint32_t requested);
    static uint32_t bitsPerPixel(uint32_t format);
    // Bytes of a width x height picture in the format chosen for the request.
    static size_t pictureSize(uint32_t requested, uint32_t width, uint32_t height);
};

} // namespace Quor
