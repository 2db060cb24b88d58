/*
 * Builds the expected YUY2 pictures from planar 4:2:0 data in the simplest way, one pixel at a
 * time. Raw bytes are first split into planes, then packed line by line, either in order or with
 * the two halves of the picture interleaved.
 */
#include "ReferencePacking.h"

#include <cstring>

namespace referencepacking {
namespace {

void packLine(const Planar420& picture, int lumaRow, int chromaRow, uint8_t* out) {
    const int cw = picture.chromaWidth();
    for (int x = 0; x < picture.width; ++x) {
        out[2 * x] = picture.y[size_t(lumaRow) * picture.width + x];
        // Even pixels carry U and odd ones V, and both pixels of a pair read the same chroma
        // column x / 2.
        const std::vector<uint8_t>& chroma = x % 2 ? picture.v : picture.u;
        out[2 * x + 1] = chroma[size_t(chromaRow) * cw + x / 2];
    }
}

} // namespace

size_t rawYuv420Size(int width, int height) {
    // Odd sizes round up: 3x3 has 2x2 chroma samples per plane, 9 + 2 * 4 = 17 bytes in all.
    const size_t chroma = size_t((width + 1) / 2) * size_t((height + 1) / 2);
    return size_t(width) * height + 2 * chroma;
}

Planar420 fromRawYuv420(const uint8_t* data, int width, int height) {
    Planar420 picture;
    picture.width = width;
    picture.height = height;
    const size_t luma = size_t(width) * height;
    const size_t chroma = size_t(picture.chromaWidth()) * size_t((height + 1) / 2);
    picture.y.assign(data, data + luma);
    picture.u.assign(data + luma, data + luma + chroma);
    picture.v.assign(data + luma + chroma, data + luma + 2 * chroma);
    return picture;
}

std::vector<uint8_t> packYuy2(const Planar420& picture) {
    std::vector<uint8_t> out(size_t(picture.width) * picture.height * 2);
    for (int row = 0; row < picture.height; ++row) {
        // Two neighbouring rows share a chroma row, without interpolation.
        packLine(picture, row, row / 2, out.data() + size_t(row) * picture.width * 2);
    }
    return out;
}

std::vector<uint8_t> weaveYuy2(const Planar420& picture) {
    std::vector<uint8_t> out(size_t(picture.width) * picture.height * 2);
    const int half = picture.height / 2;
    const size_t pitch = size_t(picture.width) * 2;
    for (int k = 0; k < half; ++k) {
        packLine(picture, k, k / 2, out.data() + 2 * k * pitch);
        // The upper half supplies the even output rows and the lower half the odd ones, each with
        // its own half of the chroma. At height 8, k = 1 puts source row 1 in output row 2, and
        // source row 5 with chroma row 2 in output row 3.
        packLine(picture, half + k, half / 2 + k / 2, out.data() + (2 * k + 1) * pitch);
    }
    return out;
}

} // namespace referencepacking
