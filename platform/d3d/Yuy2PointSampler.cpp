#include "Yuy2PointSampler.h"

#include <cmath>

namespace platform {

namespace {

// The target's index-th sample (of count) from a line of length: the scaler's point filter, centred, with
// its 16.16 step, so ties fall where its rounding puts them.
int samplePosition(int length, int count, int index) {
    const int64_t step = ((static_cast<int64_t>(length) << 16) + (count >> 1)) / count;
    return static_cast<int>(((step >> 1) + index * step) >> 16);
}

// BT.601 limited range in the scaler's fixed point: each level difference times eight, multiplied by a 13-bit
// coefficient, high half.
int16_t coefficient(double value) {
    return static_cast<int16_t>(std::lround(value * 8192));
}

const int16_t kLuma = coefficient(1.164383);
const int16_t kRedFromV = coefficient(1.596027);
const int16_t kGreenFromU = coefficient(-0.391762);
const int16_t kGreenFromV = coefficient(-0.812968);
const int16_t kBlueFromU = coefficient(2.017232);

inline int16_t highHalf(int16_t value, int16_t factor) {
    return static_cast<int16_t>((int32_t(value) * factor) >> 16);
}

inline uint32_t clippedByte(int16_t value) {
    return static_cast<uint32_t>(value < 0 ? 0 : value > 255 ? 255 : value);
}

// One row of levels into RGB32; written for the compiler to vectorise (the file is built with -O3).
void convertRow(const int16_t* luma, const int16_t* u, const int16_t* v, uint32_t* out, int count) {
    for (int column = 0; column < count; ++column) {
        const int16_t y = highHalf(static_cast<int16_t>((luma[column] - 16) * 8), kLuma);
        const int16_t blueDifference = static_cast<int16_t>((u[column] - 128) * 8);
        const int16_t redDifference = static_cast<int16_t>((v[column] - 128) * 8);
        const int16_t red = static_cast<int16_t>(y + highHalf(redDifference, kRedFromV));
        const int16_t green = static_cast<int16_t>(y + highHalf(blueDifference, kGreenFromU) +
                                                   highHalf(redDifference, kGreenFromV));
        const int16_t blue = static_cast<int16_t>(y + highHalf(blueDifference, kBlueFromU));
        out[column] = 0xFF000000U | clippedByte(red) << 16 | clippedByte(green) << 8 | clippedByte(blue);
    }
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
    const auto width = static_cast<size_t>(targetSize.width());
    lumaOffsets_.resize(width);
    for (int column = 0; column < targetSize.width(); ++column) {
        lumaOffsets_[column] = samplePosition(sourceSize.width(), targetSize.width(), column) * 2;
    }
    chromaOffsets_.resize(width / 2);
    for (int pair = 0; pair < targetSize.width() / 2; ++pair) {
        chromaOffsets_[pair] = samplePosition(sourceSize.width() / 2, targetSize.width() / 2, pair) * 4;
    }
    rows_.resize(static_cast<size_t>(targetSize.height()));
    for (int row = 0; row < targetSize.height(); ++row) {
        rows_[row] = samplePosition(sourceSize.height(), targetSize.height(), row);
    }
    rowLuma_.resize(width);
    rowU_.resize(width);
    rowV_.resize(width);
}

// Each row's samples are gathered first, each pair's chroma given to both its pixels, so that the conversion
// runs over plain arrays.
void Yuy2PointSampler::gatherRow(const uint8_t* in) {
    for (int pair = 0; pair < targetSize_.width() / 2; ++pair) {
        const uint8_t* chroma = in + chromaOffsets_[pair];
        rowLuma_[2 * pair] = in[lumaOffsets_[2 * pair]];
        rowLuma_[2 * pair + 1] = in[lumaOffsets_[2 * pair + 1]];
        rowU_[2 * pair] = rowU_[2 * pair + 1] = chroma[1];
        rowV_[2 * pair] = rowV_[2 * pair + 1] = chroma[3];
    }
}

void Yuy2PointSampler::sample(const uint8_t* source, int sourcePitch, QSize sourceSize, uint8_t* target,
                              int targetPitch, QSize targetSize) {
    prepare(sourceSize, targetSize);
    for (int row = 0; row < targetSize.height(); ++row) {
        gatherRow(source + static_cast<ptrdiff_t>(rows_[row]) * sourcePitch);
        convertRow(rowLuma_.data(), rowU_.data(), rowV_.data(),
                   reinterpret_cast<uint32_t*>(target + static_cast<ptrdiff_t>(row) * targetPitch),
                   targetSize.width());
    }
}

} // namespace platform
