#pragma once

#include <cstdint>

#include "JpegRow.h"

namespace Quor {

// Packs one row into YUY2: pixel k gets its luma at byte 2k and, at byte 2k + 1, its Cb when
// (width - k) is even and its Cr otherwise. Greyscale rows get chroma 128.
void packYuy2Row(uint8_t* out, int width, const JpegRow& row);

} // namespace Quor
