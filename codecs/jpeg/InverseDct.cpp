/*
 * Turns one block of quantized coefficients into 8 by 8 samples with SSE2. inverseDct multiplies
 * by the quantizer, runs the same eight-lane transform over columns and then rows with a transpose
 * after each pass, and finally removes the scale, adds 128 and clamps. The transform needs few
 * multiplications because the remaining AAN factors are expected to be in the quantizer already.
 * onlyDc tells a caller when the much cheaper inverseDctDcOnly gives the same samples.
 */
#include "InverseDct.h"

#include <cstring>
#include <emmintrin.h>

namespace Quor {

namespace {

// Multipliers of the factorisation in units of 1/16384.
constexpr int16_t kSqrt2 = 23170;          // 1.414213562
// Combining the two factors keeps every multiplier below 2 in magnitude, so that in units of
// 1/16384 it still fits a signed 16-bit lane.
constexpr int16_t kMinus0_765 = -12540;    // -(1.847759065 - 1.082392200)
constexpr int16_t kPlus1_848 = 30273;      // 1.847759065
constexpr int16_t kMinus1_848 = -30273;

// Upper 16 bits of (v * 4) * k: a multiply by k / 16384.
inline __m128i scaled(__m128i v, int16_t k) { return _mm_mulhi_epi16(_mm_slli_epi16(v, 2), _mm_set1_epi16(k)); }

// One-dimensional transform of eight lanes at once; d[u] holds frequency u, the result sample u.
inline void transform8(__m128i d[8]) {
    // Even half: frequencies 0, 2, 4 and 6 give four sums that are shared by mirrored output pairs
    // such as 0 and 7.
    const __m128i t10 = _mm_add_epi16(d[0], d[4]);
    const __m128i t11 = _mm_sub_epi16(d[0], d[4]);
    const __m128i t13 = _mm_add_epi16(d[2], d[6]);
    const __m128i t12 = _mm_sub_epi16(scaled(_mm_sub_epi16(d[2], d[6]), kSqrt2), t13);
    const __m128i e0 = _mm_add_epi16(t10, t13);
    const __m128i e3 = _mm_sub_epi16(t10, t13);
    const __m128i e1 = _mm_add_epi16(t11, t12);
    const __m128i e2 = _mm_sub_epi16(t11, t12);

    // Odd half: frequencies 1, 3, 5 and 7 give the terms that are added to one output of each
    // mirrored pair and subtracted from the other.
    const __m128i z13 = _mm_add_epi16(d[5], d[3]);
    const __m128i z10 = _mm_sub_epi16(d[5], d[3]);
    const __m128i z11 = _mm_add_epi16(d[1], d[7]);
    const __m128i z12 = _mm_sub_epi16(d[1], d[7]);
    const __m128i o7 = _mm_add_epi16(z11, z13);
    // scaled shifts its input left by 2 first, so the product is exact only for inputs from -8192
    // to 8191. An input of 100 gives 400 * 23170 >> 16 = 141.
    const __m128i o11 = scaled(_mm_sub_epi16(z11, z13), kSqrt2);
    const __m128i o10 = _mm_add_epi16(scaled(z12, kMinus0_765), scaled(z10, kMinus1_848));
    const __m128i o12 = _mm_add_epi16(scaled(z10, kMinus0_765), scaled(z12, kPlus1_848));
    const __m128i o6 = _mm_sub_epi16(o12, o7);
    const __m128i o5 = _mm_sub_epi16(o11, o6);
    const __m128i o4 = _mm_add_epi16(o10, o5);

    d[0] = _mm_add_epi16(e0, o7);
    d[7] = _mm_sub_epi16(e0, o7);
    d[1] = _mm_add_epi16(e1, o6);
    d[6] = _mm_sub_epi16(e1, o6);
    d[2] = _mm_add_epi16(e2, o5);
    d[5] = _mm_sub_epi16(e2, o5);
    // The signs are swapped here compared with the other pairs: output 4 takes the sum and output
    // 3 the difference.
    d[4] = _mm_add_epi16(e3, o4);
    d[3] = _mm_sub_epi16(e3, o4);
}

// Swaps rows and lanes by interleaving 16-bit, then 32-bit, then 64-bit units. Applying it twice
// restores the original layout.
inline void transpose8(__m128i r[8]) {
    const __m128i a0 = _mm_unpacklo_epi16(r[0], r[1]);
    const __m128i a1 = _mm_unpackhi_epi16(r[0], r[1]);
    const __m128i a2 = _mm_unpacklo_epi16(r[2], r[3]);
    const __m128i a3 = _mm_unpackhi_epi16(r[2], r[3]);
    const __m128i a4 = _mm_unpacklo_epi16(r[4], r[5]);
    const __m128i a5 = _mm_unpackhi_epi16(r[4], r[5]);
    const __m128i a6 = _mm_unpacklo_epi16(r[6], r[7]);
    const __m128i a7 = _mm_unpackhi_epi16(r[6], r[7]);
    const __m128i b0 = _mm_unpacklo_epi32(a0, a2);
    const __m128i b1 = _mm_unpackhi_epi32(a0, a2);
    const __m128i b2 = _mm_unpacklo_epi32(a1, a3);
    const __m128i b3 = _mm_unpackhi_epi32(a1, a3);
    const __m128i b4 = _mm_unpacklo_epi32(a4, a6);
    const __m128i b5 = _mm_unpackhi_epi32(a4, a6);
    const __m128i b6 = _mm_unpacklo_epi32(a5, a7);
    const __m128i b7 = _mm_unpackhi_epi32(a5, a7);
    r[0] = _mm_unpacklo_epi64(b0, b4);
    r[1] = _mm_unpackhi_epi64(b0, b4);
    r[2] = _mm_unpacklo_epi64(b1, b5);
    r[3] = _mm_unpackhi_epi64(b1, b5);
    r[4] = _mm_unpacklo_epi64(b2, b6);
    r[5] = _mm_unpackhi_epi64(b2, b6);
    r[6] = _mm_unpacklo_epi64(b3, b7);
    r[7] = _mm_unpackhi_epi64(b3, b7);
}

} // namespace

void inverseDct(const int16_t* coefficients, const int16_t* quant, uint8_t* out, size_t stride) {
    __m128i v[8];
    for (int u = 0; u < 8; ++u) {
        const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(coefficients + 8 * u));
        const __m128i q = _mm_loadu_si128(reinterpret_cast<const __m128i*>(quant + 8 * u));
        // Keeps the low 16 bits of each product, so large products wrap; inverseDctDcOnly has to
        // wrap in the same way.
        v[u] = _mm_mullo_epi16(c, q);
    }
    // Columns: each vector is one row of coefficients, so the lanes are the eight columns.
    transform8(v);
    transpose8(v);
    // Rows: after the transpose each vector holds one column of every row.
    transform8(v);
    // Brings the samples back to one picture row per vector, as the stores below expect.
    transpose8(v);
    const __m128i bias = _mm_set1_epi16(128);
    for (int u = 0; u < 8; u += 2) {
        // The shift takes out the factor 32 left in the transform's scale, and 128 moves the
        // signed result to the 0 to 255 range. A lone DC term of 160 gives 5 + 128 = 133.
        const __m128i first = _mm_adds_epi16(_mm_srai_epi16(v[u], 5), bias);
        const __m128i second = _mm_adds_epi16(_mm_srai_epi16(v[u + 1], 5), bias);
        // Packing clamps to 0 to 255 and puts two rows into one register, the first in the low
        // half.
        const __m128i samples = _mm_packus_epi16(first, second);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + u * stride), samples);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + (u + 1) * stride), _mm_srli_si128(samples, 8));
    }
}

void inverseDctDcOnly(int16_t dc, int16_t quantDc, uint8_t* out, size_t stride) {
    // Unsigned arithmetic avoids signed overflow, and the cast keeps the low 16 bits as the full
    // transform does: 200 * 200 = 40000 becomes -25536, which ends as sample 0.
    const int16_t term = static_cast<int16_t>(static_cast<uint32_t>(dc) * static_cast<uint32_t>(quantDc));
    const int sample = (term >> 5) + 128;
    const uint8_t value = static_cast<uint8_t>(sample < 0 ? 0 : sample > 255 ? 255 : sample);
    for (int u = 0; u < 8; ++u) {
        std::memset(out + u * stride, value, 8);
    }
}

bool onlyDc(const int16_t* coefficients) {
    // _mm_set_epi16 lists the highest lane first, so the final 0 masks out lane 0, the DC value.
    __m128i any = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(coefficients)),
                                _mm_set_epi16(-1, -1, -1, -1, -1, -1, -1, 0));
    for (int u = 1; u < 8; ++u) {
        any = _mm_or_si128(any, _mm_loadu_si128(reinterpret_cast<const __m128i*>(coefficients + 8 * u)));
    }
    // All 16 byte flags are set only if each of the eight lanes is zero.
    return _mm_movemask_epi8(_mm_cmpeq_epi16(any, _mm_setzero_si128())) == 0xFFFF;
}

} // namespace Quor
