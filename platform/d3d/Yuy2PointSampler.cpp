#include "Yuy2PointSampler.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace platform {

namespace {

// The target's index-th sample (of count) from a line of length: the scaler's point filter, centred, with
// its 16.16 step, so ties fall where its rounding puts them.
int samplePosition(int length, int count, int index) {
    const int64_t step = ((static_cast<int64_t>(length) << 16) + (count >> 1)) / count;
    return static_cast<int>(((step >> 1) + index * step) >> 16);
}

// Each term is the level difference times its coefficient in 13-bit fixed point, rounded down, as the
// scaler adds them; the sum is clipped to a byte.
struct ColourTerms {
    std::array<int16_t, 256> luma;
    std::array<int16_t, 256> redFromV;
    std::array<int16_t, 256> greenFromU;
    std::array<int16_t, 256> greenFromV;
    std::array<int16_t, 256> blueFromU;
    std::array<uint8_t, 1024> clip;

    static constexpr int kClipOffset = 384;

    ColourTerms() {
        const auto term = [](int difference, double coefficient) {
            const int fixed = static_cast<int>(std::lround(coefficient * 8192));
            return static_cast<int16_t>((difference * fixed) >> 13);
        };
        for (int level = 0; level < 256; ++level) {
            luma[level] = term(level - 16, 1.164383);
            redFromV[level] = term(level - 128, 1.596027);
            greenFromU[level] = term(level - 128, -0.391762);
            greenFromV[level] = term(level - 128, -0.812968);
            blueFromU[level] = term(level - 128, 2.017232);
        }
        for (int value = 0; value < static_cast<int>(clip.size()); ++value) {
            clip[value] = static_cast<uint8_t>(std::clamp(value - kClipOffset, 0, 255));
        }
    }

    uint32_t pixel(int y, int red, int green, int blue) const {
        const int base = luma[y] + kClipOffset;
        return 0xFF000000U | uint32_t(clip[base + red]) << 16 | uint32_t(clip[base + green]) << 8 |
               clip[base + blue];
    }
};

const ColourTerms& colourTerms() {
    static const ColourTerms terms;
    return terms;
}

} // namespace

bool Yuy2PointSampler::takes(QSize sourceSize, QSize targetSize) {
    return !sourceSize.isEmpty() && !targetSize.isEmpty() && sourceSize.width() % 2 == 0 &&
           targetSize.width() % 2 == 0;
}

void Yuy2PointSampler::prepare(QSize sourceSize, QSize targetSize) {
    if (sourceSize == sourceSize_ && targetSize == targetSize_) {
        return;
    }
    sourceSize_ = sourceSize;
    targetSize_ = targetSize;
    lumaOffsets_.resize(static_cast<size_t>(targetSize.width()));
    for (int column = 0; column < targetSize.width(); ++column) {
        lumaOffsets_[column] = samplePosition(sourceSize.width(), targetSize.width(), column) * 2;
    }
    chromaOffsets_.resize(static_cast<size_t>(targetSize.width() / 2));
    for (int pair = 0; pair < targetSize.width() / 2; ++pair) {
        chromaOffsets_[pair] = samplePosition(sourceSize.width() / 2, targetSize.width() / 2, pair) * 4;
    }
    rows_.resize(static_cast<size_t>(targetSize.height()));
    for (int row = 0; row < targetSize.height(); ++row) {
        rows_[row] = samplePosition(sourceSize.height(), targetSize.height(), row);
    }
}

void Yuy2PointSampler::sample(const uint8_t* source, int sourcePitch, QSize sourceSize, uint8_t* target,
                              int targetPitch, QSize targetSize) {
    prepare(sourceSize, targetSize);
    const ColourTerms& terms = colourTerms();
    const int pairs = targetSize.width() / 2;
    for (int row = 0; row < targetSize.height(); ++row) {
        const uint8_t* in = source + static_cast<ptrdiff_t>(rows_[row]) * sourcePitch;
        auto* out = reinterpret_cast<uint32_t*>(target + static_cast<ptrdiff_t>(row) * targetPitch);
        for (int pair = 0; pair < pairs; ++pair) {
            const uint8_t* chroma = in + chromaOffsets_[pair];
            const int u = chroma[1];
            const int v = chroma[3];
            const int red = terms.redFromV[v];
            const int green = terms.greenFromU[u] + terms.greenFromV[v];
            const int blue = terms.blueFromU[u];
            out[2 * pair] = terms.pixel(in[lumaOffsets_[2 * pair]], red, green, blue);
            out[2 * pair + 1] = terms.pixel(in[lumaOffsets_[2 * pair + 1]], red, green, blue);
        }
    }
}

} // namespace platform
