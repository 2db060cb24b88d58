/*
 * Converts YUY2 pictures to 8-bit RGB through fixed-point tables, adding a luma term and a chroma
 * term per channel. Four source bytes hold two pixels, which share one U and one V, so both
 * converters work pair by pair. They read the source without gaps between rows. One writes packed
 * RGB in source order, the other four-byte BGR slots with the rows reversed.
 */
#include "interface/search/Yuy2Converters.h"

#include <array>

namespace {

// The per-byte terms of the conversion, worked out once at compile time so that each pixel costs table
// reads, adds and a clamp: luma expanded to full range in 16.16 with the rounding half added, and the
// chroma terms of red, green and blue.
struct ConversionTables {
    std::array<int32_t, 256> luma{};
    std::array<int32_t, 256> redFromV{};
    std::array<int32_t, 256> greenFromU{};
    std::array<int32_t, 256> greenFromV{};
    std::array<int32_t, 256> blueFromU{};
};

constexpr ConversionTables makeTables() {
    ConversionTables tables;
    for (int value = 0; value < 256; ++value) {
        // Luma 16 becomes 0 and 235 becomes 256, which the clamp later brings to 255; values
        // outside that range overshoot likewise.
        const int32_t y = ((value - 16) * 256) / 219;
        const int32_t chroma = ((value - 128) * 256) / 224;
        // The half is added here only, so the chroma terms must not carry one of their own.
        tables.luma[value] = y * 65536 + 32768;
        tables.redFromV[value] = 91881 * chroma;
        tables.greenFromU[value] = -22544 * chroma;
        tables.greenFromV[value] = -46792 * chroma;
        tables.blueFromU[value] = 116129 * chroma;
    }
    return tables;
}

constexpr ConversionTables kTables = makeTables();

// Luma 126 with V 144 gives red 128 * 65536 + 32768 + 91881 * 18 = 10075234, which shifts down to
// 153. Sums below zero or above 255 are cut to the nearer end.
inline uint8_t clampedChannel(int32_t fixedPoint) {
    // An arithmetic shift floors, as the rounding needs.
    const int32_t value = fixedPoint >> 16;
    return static_cast<uint8_t>(value < 0 ? 0 : (value > 255 ? 255 : value));
}

struct ChromaTerms {
    int32_t red;
    int32_t green;
    int32_t blue;
};

inline ChromaTerms chromaOf(uint8_t u, uint8_t v) {
    return {kTables.redFromV[v], kTables.greenFromU[u] + kTables.greenFromV[v], kTables.blueFromU[u]};
}

inline void writeRgb(uint8_t luma, const ChromaTerms& chroma, uint8_t* pixel) {
    const int32_t y = kTables.luma[luma];
    pixel[0] = clampedChannel(y + chroma.red);
    pixel[1] = clampedChannel(y + chroma.green);
    pixel[2] = clampedChannel(y + chroma.blue);
}

// The fourth byte of the slot is left as the caller had it.
inline void writeBgr(uint8_t luma, const ChromaTerms& chroma, uint8_t* slot) {
    const int32_t y = kTables.luma[luma];
    slot[0] = clampedChannel(y + chroma.blue);
    slot[1] = clampedChannel(y + chroma.green);
    slot[2] = clampedChannel(y + chroma.red);
}

// A picture narrower than one pair has nothing to convert; the converters then write nothing and
// still return true.
bool hasPairs(int width, int height) {
    return width >= 2 && height > 0;
}

} // namespace

bool convertYuy2ToRgb888(int width, int height, const uint8_t* source, uint8_t* destination) {
    if (!hasPairs(width, height)) {
        return true;
    }
    // Rows are not told apart here: with an odd width, source and destination both count only the
    // whole pairs of each row.
    const long pairs = static_cast<long>(width / 2) * height;
    for (long pair = 0; pair < pairs; ++pair, source += 4, destination += 6) {
        const ChromaTerms chroma = chromaOf(source[1], source[3]);
        writeRgb(source[0], chroma, destination);
        writeRgb(source[2], chroma, destination + 3);
    }
    return true;
}

bool convertYuy2ToBgr32BottomUp(int width, int height, const uint8_t* source, uint8_t* destination) {
    if (!hasPairs(width, height)) {
        return true;
    }
    const int pairsPerRow = width / 2;
    const long rowBytes = static_cast<long>(width) * 4;
    for (int row = 0; row < height; ++row) {
        // The first source row lands in the last destination row: with height 3, row 0 starts at 2
        // * rowBytes and row 2 at 0. An odd width leaves the last slot of each row unwritten.
        uint8_t* slot = destination + (height - 1 - row) * rowBytes;
        for (int pair = 0; pair < pairsPerRow; ++pair, source += 4, slot += 8) {
            const ChromaTerms chroma = chromaOf(source[1], source[3]);
            writeBgr(source[0], chroma, slot);
            writeBgr(source[2], chroma, slot + 4);
        }
    }
    return true;
}
