/*
 * Blacks out parts of a decoded YUY2 picture in place. The rectangle, row and grid functions each
 * reduce their region to one run of columns per row and hand it to blankSpan, which clips the
 * columns but not the row. applyMasks picks the shape from the frame record's flags and leaves the
 * picture alone when neither is set.
 */
#include "MaskBlanking.h"

#include <algorithm>

namespace Quor {

namespace {

size_t rowPitch(int width, size_t pitch) { return pitch != 0 ? pitch : static_cast<size_t>(width) * 2; }

// Luma 0 and chroma 128 in every pixel: the byte pattern 00 80 00 80.
void blankSpan(uint8_t* picture, int width, size_t pitch, int row, int64_t firstColumn, int64_t endColumn) {
    const int64_t first = std::max<int64_t>(firstColumn, 0);
    const int64_t end = std::min<int64_t>(endColumn, width);
    uint8_t* pixel = picture + static_cast<size_t>(row) * rowPitch(width, pitch) + static_cast<size_t>(first) * 2;
    for (int64_t column = first; column < end; ++column) {
        *pixel++ = 0x00;
        *pixel++ = 0x80;
    }
}

// Integer division truncates toward zero, so negative values need their own branch: -3 must give
// -2, not -1. They occur when the rectangle is wider than the picture.
int64_t floorHalf(int64_t value) { return value >= 0 ? value / 2 : -((-value + 1) / 2); }

// Cell 10 is bit 2 of byte 1.
bool cellMarked(const uint8_t* bitmap, int64_t cell) { return (bitmap[cell / 8] >> (cell % 8)) & 1; }

} // namespace

void blankRect(uint8_t* picture, int width, int height, const MaskRect& rect, size_t pitch) {
    if (!picture || width <= 0 || height <= 0 || rect.width <= 0 || rect.height <= 0) {
        return;
    }
    // The walk of the pixel-pair writer: start at x + (y - 1) * W + w, then per row skip floor((W - w) / 2)
    // pairs and write ceil(w / 2). Each row's span is placed in its own row so that it never spills over.
    const int64_t skipPixels = 2 * floorHalf(static_cast<int64_t>(width) - rect.width);
    const int64_t writePixels = 2 * ((static_cast<int64_t>(rect.width) + 1) / 2);
    // With W = 720, x = 10 and w = 100, each row skips 620 pixels and writes 100, starting at
    // column 10. With w = 101 it skips 618 and writes 102, so it starts at 9 and still reaches
    // column 110.
    int64_t position = rect.x + (static_cast<int64_t>(rect.y) - 1) * width + rect.width;
    for (int i = 0; i < rect.height; ++i) {
        const int64_t row = static_cast<int64_t>(rect.y) + i;
        if (row >= height) {
            break;
        }
        position += skipPixels;
        const int64_t column = position - row * width;
        blankSpan(picture, width, pitch, static_cast<int>(row), column, column + writePixels);
        position += writePixels;
    }
}

// No height is passed, so endRow must not exceed the picture's rows.
void blankRows(uint8_t* picture, int width, int firstRow, int endRow, size_t pitch) {
    for (int row = std::max(firstRow, 0); row < endRow; ++row) {
        blankSpan(picture, width, pitch, row, 0, width);
    }
}

void blankGrid(uint8_t* picture, int width, int height, int columns, int rows, const uint8_t* bitmap,
               size_t pitch) {
    if (!picture || !bitmap || width <= 0 || height <= 0 || columns <= 0 || rows <= 0) {
        return;
    }
    // Cell sizes round up: 720 pixels in 7 columns give cells of 103, and the last keeps 720 - 6 *
    // 103 = 102.
    const int64_t cellWidth = (static_cast<int64_t>(width) + columns - 1) / columns;
    const int64_t cellHeight = (static_cast<int64_t>(height) + rows - 1) / rows;
    // Rounding up can use the picture up early: a height of 10 in 6 rows gives cells of 2, so row
    // 5 would start at 10.
    for (int64_t cy = 0; cy < rows && cy * cellHeight < height; ++cy) {
        const int64_t top = cy * cellHeight;
        const int64_t bottom = cy == rows - 1 ? height : std::min<int64_t>(top + cellHeight, height);
        for (int64_t cx = 0; cx < columns; ++cx) {
            // Cells start on an even column to cover whole pixel pairs: with cells of 103, cell 1
            // spans 102 to 206, where cell 2 starts.
            const int64_t left = 2 * ((cx * cellWidth) / 2);
            if (left >= width) {
                break;
            }
            if (!cellMarked(bitmap, cy * columns + cx)) {
                continue;
            }
            const int64_t span = cx == columns - 1 ? width - (columns - 1) * cellWidth : cellWidth;
            const int64_t end = left + 2 * ((span + 1) / 2);
            for (int64_t row = top; row < bottom; ++row) {
                blankSpan(picture, width, pitch, static_cast<int>(row), left, end);
            }
        }
    }
}

void applyMasks(uint8_t* picture, int width, int height, const DecoderFrameInfo& info, int gridColumns,
                int gridRows, size_t pitch) {
    if (info.flags & DECODE_MASK_RECT) {
        blankRect(picture, width, height,
                  MaskRect{info.mask.rect.maskX, info.mask.rect.maskY, info.maskWidth, info.maskHeight}, pitch);
    } else if (info.flags & DECODE_MASK_GRID) {
        blankGrid(picture, width, height, gridColumns, gridRows, info.mask.gridBitmap, pitch);
    }
}

} // namespace Quor
