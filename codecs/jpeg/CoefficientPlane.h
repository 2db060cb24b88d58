#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace Quor {

// Quantized coefficients of a component's blocks in natural order, as the entropy decoder left them.
// A block holds 64 values, or only its DC value when the picture is decoded at an eighth of its size.
// Per block, the highest zigzag index written last: positions after it are known to be zero.
struct CoefficientPlane {
    std::vector<int16_t> coefficients;
    std::vector<uint8_t> highest;
    int blocksPerRow = 0;
    int blockRows = 0;
    int blockSize = 64;

    // Sizes the plane and zeroes it; storage only grows.
    void prepare(int perRow, int rows, int valuesPerBlock) {
        blocksPerRow = perRow;
        blockRows = rows;
        blockSize = valuesPerBlock;
        const size_t blocks = static_cast<size_t>(perRow) * rows;
        if (coefficients.size() < blocks * valuesPerBlock) {
            coefficients.resize(blocks * valuesPerBlock);
        }
        if (highest.size() < blocks) {
            highest.resize(blocks);
        }
        std::fill(coefficients.begin(), coefficients.begin() + blocks * valuesPerBlock, 0);
        std::fill(highest.begin(), highest.begin() + blocks, 0);
    }
    size_t index(int column, int row) const { return static_cast<size_t>(row) * blocksPerRow + column; }
    int16_t* block(int column, int row) { return coefficients.data() + index(column, row) * blockSize; }
    const int16_t* block(int column, int row) const {
        return coefficients.data() + index(column, row) * blockSize;
    }
};

} // namespace Quor
