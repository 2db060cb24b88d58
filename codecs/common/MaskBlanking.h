#pragma once

#include <cstddef>
#include <cstdint>

#include "DecoderPlugin.h"

namespace Quor {

// A privacy-mask rectangle in pixels of the decoded picture.
struct MaskRect {
    int x;
    int y;
    int width;
    int height;
};

// The pictures are YUY2 with rows `pitch` bytes apart; a pitch of 0 means packed rows (width * 2).

// Blanks the rectangle in a YUY2 picture. Each row gets ceil(width / 2) pixel pairs of black from
// column x on; rows and columns outside the picture are left alone.
void blankRect(uint8_t* picture, int width, int height, const MaskRect& rect, size_t pitch = 0);

// Blanks whole rows [firstRow, endRow).
void blankRows(uint8_t* picture, int width, int firstRow, int endRow, size_t pitch = 0);

// Blanks the grid cells whose bits are set in bitmap (one bit per cell, row-major, least significant bit
// first). The last grid column and row take what remains of the picture; nothing outside it is written.
void blankGrid(uint8_t* picture, int width, int height, int columns, int rows, const uint8_t* bitmap,
               size_t pitch = 0);

// Applies what the frame record asks for: the rectangle when DECODE_MASK_RECT is set, otherwise the grid
// (of the given size, as the caller passed it before decoding) when DECODE_MASK_GRID is set.
void applyMasks(uint8_t* picture, int width, int height, const DecoderFrameInfo& info, int gridColumns,
                int gridRows, size_t pitch = 0);

} // namespace Quor
