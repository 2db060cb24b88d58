/*
 * Turns a record's picture fields into sizes, line order and line length, so that the reader and
 * writer need not deal with signs, padding or odd widths themselves.
 */
#include "PictureLayout.h"

#include <cstdlib>

namespace ijl15 {

namespace {

constexpr size_t bytesPerPixel = 3;
constexpr size_t bytesPerPixelPair = 4;

} // namespace

bool PictureLayout::of(const IjlProperties& properties, PictureLayout& layout) {
    if (properties.dibWidth <= 0 || properties.dibHeight == 0 || properties.dibPadBytes < 0) {
        return false;
    }
    layout.width = properties.dibWidth;
    layout.height = std::abs(properties.dibHeight);
    layout.bottomUp = properties.dibHeight > 0;
    size_t pixelBytes = 0;
    if (properties.dibColour == IJL_COLOUR_YCBCR && properties.dibSubsampling == IJL_SUBSAMPLING_422) {
        layout.kind = Kind::Yuy2;
        // Pairs are rounded up: 5 pixels take 3 pairs, so 12 bytes before padding.
        pixelBytes = size_t(layout.width + 1) / 2 * bytesPerPixelPair;
    } else if (properties.dibColour == IJL_COLOUR_BGR || properties.dibColour == IJL_COLOUR_RGB) {
        layout.kind = properties.dibColour == IJL_COLOUR_BGR ? Kind::Bgr : Kind::Rgb;
        pixelBytes = size_t(layout.width) * bytesPerPixel;
    } else {
        return false;
    }
    layout.lineBytes = pixelBytes + size_t(properties.dibPadBytes);
    return true;
}

uint8_t* PictureLayout::line(uint8_t* picture, int row) const {
    // In a bottom-up picture of 4 lines, row 0 is stored last, at 3 * lineBytes, and row 3 at the
    // start.
    const int stored = bottomUp ? height - 1 - row : row;
    return picture + size_t(stored) * lineBytes;
}

} // namespace ijl15
