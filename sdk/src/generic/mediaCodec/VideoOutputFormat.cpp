/*
 * Looks delivery formats up in one table; a request missing from it is sized and delivered as
 * YUY2.
 */
#include "VideoOutputFormat.h"

namespace Quor {

namespace {

struct FormatRow {
    uint32_t fourCC;
    uint32_t bitsPerPixel;
};

constexpr FormatRow kFormats[] = {{VideoOutputFormat::kYuy2, 16}, {VideoOutputFormat::kRgb3, 24}};

const FormatRow* find(uint32_t format) {
    for (const FormatRow& row : kFormats)
        if (row.fourCC == format)
            return &row;
    return nullptr;
}

} // namespace

uint32_t VideoOutputFormat::choose(uint32_t requested) {
    return find(requested) ? requested : kYuy2;
}

uint32_t VideoOutputFormat::bitsPerPixel(uint32_t format) {
    // choose() returns a format that has a row, so find() cannot give null here as long as
    // kFormats keeps YUY2.
    return find(choose(format))->bitsPerPixel;
}

size_t VideoOutputFormat::pictureSize(uint32_t requested, uint32_t width, uint32_t height) {
    return size_t(width) * height * bitsPerPixel(requested) / 8;
}

} // namespace Quor
