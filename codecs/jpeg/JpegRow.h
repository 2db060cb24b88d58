#pragma once

#include <cstdint>

namespace Quor {

// One picture row as sample rows of its components. Pixel x takes luma y[x] and chroma
// cb[x >> chromaShift], cr[x >> chromaShift]; a greyscale picture has no chroma rows.
struct JpegRow {
    const uint8_t* y = nullptr;
    const uint8_t* cb = nullptr;
    const uint8_t* cr = nullptr;
    int chromaShift = 0;
};

} // namespace Quor
