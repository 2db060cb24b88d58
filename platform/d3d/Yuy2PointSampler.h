#pragma once

#include <QSize>

#include <cstdint>
#include <vector>

namespace platform {

// Point sampling from a YUY2 picture into an RGB32 one of another size, BT.601 limited range: the pixels the
// scaler's point filter picks, converted with its 13-bit coefficients (to within one level), in one pass and
// without its planes in between. Each target pixel pair takes the chroma of the source pair sampled for it.
// The sampling positions of the last size pair are kept, so a steady stream computes them once.
class Yuy2PointSampler {
public:
    // Both widths even, both sizes not empty.
    static bool takes(QSize sourceSize, QSize targetSize);

    void sample(const uint8_t* source, int sourcePitch, QSize sourceSize, uint8_t* target, int targetPitch,
                QSize targetSize);

private:
    void prepare(QSize sourceSize, QSize targetSize);

    QSize sourceSize_;
    QSize targetSize_;
    // Byte offsets in a source row: each target pixel's luma, each target pair's chroma pair.
    std::vector<int> lumaOffsets_;
    std::vector<int> chromaOffsets_;
    std::vector<int> rows_;
};

} // namespace platform
