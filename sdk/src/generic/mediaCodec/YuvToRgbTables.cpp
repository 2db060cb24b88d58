/*
 * Converts YUY2 rows to BGR by table lookup, with the tables computed at compile time; each
 * four-byte group Y0 U Y1 V gives two pixels that share one U and V.
 */
#include "YuvToRgbTables.h"

#include <cstddef>

namespace Quor {

namespace {

constexpr YuvToRgbTables buildTables() {
    YuvToRgbTables tables{};
    for (int i = 0; i < 256; ++i) {
        tables.vToRed[i] = 104597 * (i - 128);
        tables.uToBlue[i] = 132201 * (i - 128);
        tables.uToGreen[i] = 25675 * (i - 128);
        tables.vToGreen[i] = 53279 * (i - 128);
        tables.luma[i] = 76309 * (i - 16);
    }
    // Blue reaches furthest: Y 255 with U 255 gives 534, and Y 0 with U 0 gives -277, so every sum
    // stays inside the table.
    for (int i = 0; i < 1024; ++i) {
        int value = i - YuvToRgbTables::kClampOffset;
        tables.clamp[i] = static_cast<uint8_t>(value < 0 ? 0 : value > 255 ? 255 : value);
    }
    return tables;
}

constexpr YuvToRgbTables kTables = buildTables();

inline void writeBgr(const YuvToRgbTables& t, int32_t y, int u, int v, uint8_t* pixel) {
    pixel[0] = t.clamped(y + t.uToBlue[u]);
    pixel[1] = t.clamped(y - t.vToGreen[v] - t.uToGreen[u]);
    pixel[2] = t.clamped(y + t.vToRed[v]);
}

} // namespace

void convertYuy2ToBgr24(int width, int height, const uint8_t* source, uint8_t* destination) {
    const YuvToRgbTables& t = kTables;
    const int pairs = width / 2;
    for (int row = 0; row < height; ++row) {
        // The cast to size_t comes first so that the row offset of a large picture is not computed
        // in int.
        const uint8_t* in = source + size_t(row) * width * 2;
        uint8_t* out = destination + size_t(row) * width * 3;
        for (int pair = 0; pair < pairs; ++pair, in += 4, out += 6) {
            int u = in[1];
            int v = in[3];
            writeBgr(t, t.luma[in[0]], u, v, out);
            writeBgr(t, t.luma[in[2]], u, v, out + 3);
        }
    }
}

} // namespace Quor
