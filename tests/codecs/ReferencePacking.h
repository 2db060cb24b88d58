#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// YUY2 reference pictures packed pixel by pixel from a tightly packed yuv420p picture (Y plane, then U, then
// V), written independently of the production converter.
namespace referencepacking {

struct Planar420 {
    std::vector<uint8_t> y;
    std::vector<uint8_t> u;
    std::vector<uint8_t> v;
    int width = 0;
    int height = 0;
    int chromaWidth() const { return (width + 1) / 2; }
};

// Splits one picture of `ffmpeg -pix_fmt yuv420p -f rawvideo` output.
Planar420 fromRawYuv420(const uint8_t* data, int width, int height);
size_t rawYuv420Size(int width, int height);

// Row r, pair j: Y[r][2j], U[r/2][j], Y[r][2j+1], V[r/2][j].
std::vector<uint8_t> packYuy2(const Planar420& picture);

// Output row 2k from field row k of the upper half, row 2k+1 from field row k of the lower half (height a
// multiple of 4).
std::vector<uint8_t> weaveYuy2(const Planar420& picture);

} // namespace referencepacking
