#pragma once

#include <cstdint>

struct AVFrame;

namespace xdec {

// Packs an 8-bit planar YCbCr (or grey) picture into YUY2: luma as it is, each pixel pair taking the chroma
// sample that covers its left pixel, grey with neutral chroma. No range or colour conversion.
class Yuy2Packer {
public:
    static bool canPack(const AVFrame& frame);
    // destination holds width x height x 2 bytes; rows are written bottom first when bottomUp is set.
    static void pack(const AVFrame& frame, uint8_t* destination, bool bottomUp);
};

} // namespace xdec
