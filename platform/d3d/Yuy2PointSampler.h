#pragma once

#include <QSize>

#include <cstdint>
#include <vector>

namespace platform {

// Point sampling from a YUY2 picture into an RGB32 one of another size, BT.601 limited range: the pixels the
// scaler's point filter picks, converted with its 13-bit coefficients (to within a few levels), row by row
// without the scaler's planes in between. Each target pixel pair takes the chroma of the source pair sampled for it.
// The sampling positions of the last size pair are kept, so a steady stream computes them once.
class Yuy2PointSampler {
public:
    // Both widths even, both sizes not empty.
    static bool takes(QSize sourceSize, QSize targetSize);

    void sample(const uint8_t* source, int sourcePitch, QSize sourceSize, uint8_t* target, int targetPitch,
                QSize targetSize);

private:
    void prepare(QSize sourceSize, QSize targetSize);
    void gatherRow(const uint8_t* in);

    QSize sourceSize_;
    QSize targetSize_;
    // Byte offsets in a source row: each target pixel's luma, each target pair's chroma pair.
    std::vector<int> lumaOffsets_;
    std::vector<int> chromaOffsets_;
    std::vector<int> rows_;
    // One target row's samples: luma, and each pixel's U and V.
    std::vector<int16_t> rowLuma_;
    std::vector<int16_t> rowU_;
    std::vector<int16_t> rowV_;
};

} // namespace platform
