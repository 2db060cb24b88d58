#pragma once

#include <cstdint>

#include "HuffmanTable.h"

namespace Quor {

// The tables a picture defines: quantizers already scaled for the inverse transform (natural order),
// Huffman slots 0 to 3 for DC and 4 to 7 for AC, and the restart interval.
struct JpegTableSet {
    int16_t quant[4][64] = {};
    bool quantDefined[4] = {};
    HuffmanTable huffman[8];
    int restartInterval = 0;

    void clear() {
        for (bool& defined : quantDefined) {
            defined = false;
        }
        for (HuffmanTable& table : huffman) {
            table.clear();
        }
        restartInterval = 0;
    }
};

} // namespace Quor
