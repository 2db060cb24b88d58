#pragma once

#include <cstdint>
#include <vector>

struct SwsContext;

namespace emulator {

// Packed RGB pictures into the planar 4:2:0 pictures that the video encoders take (BT.601, limited
// range), through libswscale.
class Yuv420Converter {
public:
    Yuv420Converter(int width, int height);
    ~Yuv420Converter();
    Yuv420Converter(const Yuv420Converter&) = delete;
    Yuv420Converter& operator=(const Yuv420Converter&) = delete;

    // Writes the Y, U and V planes; false when the picture has the wrong size or conversion failed.
    bool convert(const std::vector<uint8_t>& rgb, uint8_t* const planes[3], const int strides[3]) const;

private:
    const int width_;
    const int height_;
    SwsContext* context_;
};

} // namespace emulator
