#pragma once

#include <cstdint>

namespace Quor {

// One component of a frame, with its block counts.
struct JpegComponent {
    int id = 0;
    int h = 1;
    int v = 1;
    int quantTable = 0;
    // Blocks that hold picture samples.
    int blocksPerRow = 0;
    int blocksPerColumn = 0;
    // Blocks of the interleaved MCU grid, which may add a column or row of padding blocks.
    int gridBlocksPerRow = 0;
    int gridBlocksPerColumn = 0;
};

// Frame header and the geometry derived from it.
struct JpegFrame {
    bool progressive = false;
    int width = 0;  // coded size in pixels
    int height = 0;
    int outputWidth = 0;  // the picture delivered: coded size, or an eighth of it rounded up
    int outputHeight = 0;
    int componentCount = 0;
    JpegComponent components[4];
    int hMax = 1;
    int vMax = 1;
    int mcusPerRow = 0;  // of an interleaved scan
    int mcusPerColumn = 0;
};

// Scan header.
struct JpegScan {
    int componentCount = 0;
    int component[4] = {};  // frame indices
    int dcTable[4] = {};
    int acTable[4] = {};    // slot 4 to 7
    int spectralStart = 0;
    int spectralEnd = 63;
    int approxHigh = 0;
    int approxLow = 0;
};

} // namespace Quor
