#pragma once

#include <cstddef>
#include <cstdint>

namespace Quor {

// The fast integer inverse DCT (AAN factorisation) on 16-bit values that wrap: dequantizes the 64
// coefficients (natural order) with the prescaled quantizer and writes 8 rows of 8 samples.
void inverseDct(const int16_t* coefficients, const int16_t* quant, uint8_t* out, size_t stride);

// The same for a block whose AC coefficients are all zero: every sample equals the DC term.
void inverseDctDcOnly(int16_t dc, int16_t quantDc, uint8_t* out, size_t stride);

// True when coefficients 1 to 63 are zero.
bool onlyDc(const int16_t* coefficients);

// The one sample of a block at an eighth of the size, from its dequantized DC term.
inline uint8_t eighthSample(int16_t dc, int16_t quantDc) {
    const int32_t term = static_cast<int32_t>(dc) * quantDc;
    if (term < -4096) {
        return 0;
    }
    return term < 4096 ? static_cast<uint8_t>((term >> 5) + 128) : 255;
}

} // namespace Quor
