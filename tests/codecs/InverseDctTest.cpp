// The vectorised transform against a scalar model of the same 16-bit arithmetic.
#include <gtest/gtest.h>
#include <random>

#include "InverseDct.h"

namespace {

// Keeps the low 16 bits, as a 16-bit vector lane does: 40000 becomes -25536.
int16_t wrap(int value) { return static_cast<int16_t>(value); }

// Upper 16 bits of (v * 4) * k, with v * 4 wrapping at 16 bits.
int16_t scaled(int16_t v, int16_t k) { return wrap((wrap(v * 4) * k) >> 16); }

// One 8-point pass, in place. The even inputs give e0 to e3, the odd ones o4 to o7, and each
// output pair is a sum and a difference of the two halves. Every sum is wrapped at once, because a
// wider intermediate would give other results on blocks that overflow.
void transform(int16_t d[8]) {
    const int16_t t10 = wrap(d[0] + d[4]), t11 = wrap(d[0] - d[4]), t13 = wrap(d[2] + d[6]);
    // scaled() with 23170 multiplies by about 1.414: for 100 it gives 400 * 23170 >> 16 = 141.
    const int16_t t12 = wrap(scaled(wrap(d[2] - d[6]), 23170) - t13);
    const int16_t e0 = wrap(t10 + t13), e3 = wrap(t10 - t13), e1 = wrap(t11 + t12), e2 = wrap(t11 - t12);
    const int16_t z13 = wrap(d[5] + d[3]), z10 = wrap(d[5] - d[3]), z11 = wrap(d[1] + d[7]), z12 = wrap(d[1] - d[7]);
    const int16_t o7 = wrap(z11 + z13);
    const int16_t o11 = scaled(wrap(z11 - z13), 23170);
    // Each product is shifted before the addition, so each rounds down by itself; adding first and
    // shifting once could differ by one.
    const int16_t o10 = wrap(scaled(z12, -12540) + scaled(z10, -30273));
    const int16_t o12 = wrap(scaled(z10, -12540) + scaled(z12, 30273));
    const int16_t o6 = wrap(o12 - o7), o5 = wrap(o11 - o6), o4 = wrap(o10 + o5);
    const int16_t w[8] = {wrap(e0 + o7), wrap(e1 + o6), wrap(e2 + o5), wrap(e3 - o4),
                          wrap(e3 + o4), wrap(e2 - o5), wrap(e1 - o6), wrap(e0 - o7)};
    std::copy(w, w + 8, d);
}

void modelInverseDct(const int16_t* c, const int16_t* q, uint8_t out[64]) {
    int16_t m[64];
    for (int i = 0; i < 64; ++i) {
        // The product wraps too: 2047 * 10200 is kept as -26584.
        m[i] = wrap(c[i] * q[i]);
    }
    for (int x = 0; x < 8; ++x) {
        int16_t column[8];
        for (int u = 0; u < 8; ++u) column[u] = m[u * 8 + x];
        transform(column);
        for (int u = 0; u < 8; ++u) m[u * 8 + x] = column[u];
    }
    for (int y = 0; y < 8; ++y) {
        transform(m + y * 8);
        for (int x = 0; x < 8; ++x) {
            // The shift rounds down, so -1 becomes sample 127 and not 128.
            const int sample = std::clamp((m[y * 8 + x] >> 5) + 128, -32768, 32767);
            out[y * 8 + x] = static_cast<uint8_t>(std::clamp(sample, 0, 255));
        }
    }
}

} // namespace

TEST(InverseDct, EqualsTheScalarModel) {
    // The fixed seed repeats the same blocks on each run, so a reported round can be reproduced.
    std::mt19937 random(7);
    std::uniform_int_distribution<int> small(-64, 64), large(-2048, 2047), quant(1, 255), coin(0, 3);
    for (int round = 0; round < 3000; ++round) {
        int16_t c[64], q[64];
        for (int i = 0; i < 64; ++i) {
            // Mostly realistic blocks; every third one with extreme values that overflow 16 bits.
            c[i] = static_cast<int16_t>(coin(random) == 0 ? 0 : round % 3 == 0 ? large(random) : small(random) / (1 + i / 8));
            // At most 255 * 40 = 10200, so the quantizer itself fits 16 bits and only its product
            // with a coefficient overflows.
            q[i] = static_cast<int16_t>(quant(random) * (round % 3 == 0 ? 40 : 4));
        }
        uint8_t expected[64], actual[64];
        modelInverseDct(c, q, expected);
        Quor::inverseDct(c, q, actual, 8);
        ASSERT_EQ(std::vector<uint8_t>(actual, actual + 64), std::vector<uint8_t>(expected, expected + 64))
            << "round " << round;
    }
}

// With only c[0] set, each pass copies its first value to all eight outputs, so the block is one
// flat sample. The shortcut must also wrap: 300 * 1000 becomes -27680, which gives 0 and not 255.
TEST(InverseDct, DcOnlyShortcutEqualsTheFullTransform) {
    for (int dc : {-2048, -300, -1, 0, 1, 5, 17, 300, 2047}) {
        for (int q : {4, 16, 100, 1000}) {
            int16_t c[64] = {}, quant[64];
            std::fill(quant, quant + 64, static_cast<int16_t>(q));
            c[0] = static_cast<int16_t>(dc);
            uint8_t full[64], shortcut[64];
            Quor::inverseDct(c, quant, full, 8);
            Quor::inverseDctDcOnly(c[0], quant[0], shortcut, 8);
            ASSERT_EQ(std::vector<uint8_t>(full, full + 64), std::vector<uint8_t>(shortcut, shortcut + 64))
                << "dc " << dc << " q " << q;
        }
    }
    int16_t block[64] = {5};
    EXPECT_TRUE(Quor::onlyDc(block));
    // The last coefficient, which a scan that stops early would miss.
    block[63] = 1;
    EXPECT_FALSE(Quor::onlyDc(block));
}

TEST(InverseDct, EighthSampleLimits) {
    EXPECT_EQ(Quor::eighthSample(8, 16), 132);
    EXPECT_EQ(Quor::eighthSample(0, 16), 128);
    EXPECT_EQ(Quor::eighthSample(-257, 16), 0);    // -4112
    EXPECT_EQ(Quor::eighthSample(-256, 16), 0);    // -4096: (f >> 5) + 128 = 0
    EXPECT_EQ(Quor::eighthSample(255, 16), 255);   // 4080
    EXPECT_EQ(Quor::eighthSample(256, 16), 255);   // 4096
    // -16 >> 5 is -1; division rounding towards zero would give 128.
    EXPECT_EQ(Quor::eighthSample(-1, 16), 127);
}
