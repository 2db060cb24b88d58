#include "Yuy2Packer.h"

#include <emmintrin.h>

namespace Quor {

namespace {

inline __m128i load16(const uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
inline __m128i load8(const uint8_t* p) { return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)); }
inline void store16(uint8_t* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }

// Writes 16 pixels from 16 luma samples and 16 chroma bytes already in U V U V order.
inline void storePixels(uint8_t* out, __m128i luma, __m128i chroma) {
    store16(out, _mm_unpacklo_epi8(luma, chroma));
    store16(out + 16, _mm_unpackhi_epi8(luma, chroma));
}

int packGrey(uint8_t* out, int width, const uint8_t* y) {
    const __m128i neutral = _mm_set1_epi8(static_cast<char>(0x80));
    int x = 0;
    for (; x + 16 <= width; x += 16) {
        storePixels(out + 2 * x, load16(y + x), neutral);
    }
    return x;
}

// Chroma at half the luma rate: each pixel pair shares Cb[j] and Cr[j].
int packHalfChroma(uint8_t* out, int width, const JpegRow& row) {
    int x = 0;
    for (; x + 16 <= width; x += 16) {
        const __m128i chroma = _mm_unpacklo_epi8(load8(row.cb + x / 2), load8(row.cr + x / 2));
        storePixels(out + 2 * x, load16(row.y + x), chroma);
    }
    return x;
}

// Chroma at the luma rate: even pixels give their Cb, odd pixels their Cr.
int packFullChroma(uint8_t* out, int width, const JpegRow& row) {
    const __m128i evenBytes = _mm_set1_epi16(0x00FF);
    int x = 0;
    for (; x + 16 <= width; x += 16) {
        const __m128i chroma = _mm_or_si128(_mm_and_si128(load16(row.cb + x), evenBytes),
                                            _mm_andnot_si128(evenBytes, load16(row.cr + x)));
        storePixels(out + 2 * x, load16(row.y + x), chroma);
    }
    return x;
}

} // namespace

void packYuy2Row(uint8_t* out, int width, const JpegRow& row) {
    int x = 0;
    if (!row.cb) {
        x = packGrey(out, width, row.y);
        for (; x < width; ++x) {
            out[2 * x] = row.y[x];
            out[2 * x + 1] = 0x80;
        }
        return;
    }
    if (width % 2 == 0) {
        x = row.chromaShift ? packHalfChroma(out, width, row) : packFullChroma(out, width, row);
    }
    for (; x < width; ++x) {
        const int chromaIndex = x >> row.chromaShift;
        out[2 * x] = row.y[x];
        out[2 * x + 1] = (width - x) % 2 == 0 ? row.cb[chromaIndex] : row.cr[chromaIndex];
    }
}

} // namespace Quor
