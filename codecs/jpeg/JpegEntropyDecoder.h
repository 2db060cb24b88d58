#pragma once

#include <cstdint>

#include "CoefficientPlane.h"
#include "JpegFrame.h"
#include "JpegInput.h"
#include "JpegTableSet.h"

namespace Quor {

// Where the blocks of one MCU of a scan lie in the coefficient planes.
struct ScanLayout {
    struct Block {
        int component;  // frame index
        int scanIndex;  // selects the tables
        int dx;         // offset inside the MCU, in blocks
        int dy;
        int stepX;      // extent of the MCU in this component's blocks
        int stepY;
    };
    int mcusPerRow = 0;
    int mcusPerColumn = 0;
    int blockCount = 0;
    Block blocks[16] = {};
};

// How the blocks of a scan are coded.
enum class ScanCoding {
    Sequential,
    SequentialDcOnly,  // AC values decoded to stay in step, not stored (eighth size)
    DcFirst,
    DcRefine,
    AcFirst,
    AcRefine,
};

// Turns the entropy-coded data of a scan into quantized coefficients, one MCU row at a time, handling
// restart markers. Faults throw JpegError.
class JpegEntropyDecoder {
public:
    JpegEntropyDecoder(JpegInput& input, const JpegTableSet& tables) : input_(input), tables_(tables) {}

    void startScan(const JpegScan& scan, const ScanLayout& layout, ScanCoding coding, int restartInterval);
    // Decodes MCU row mcuRow. With planesHoldOneRow the planes hold just this MCU row's blocks;
    // otherwise they hold the whole picture.
    void decodeMcuRow(CoefficientPlane* planes, int mcuRow, bool planesHoldOneRow);

private:
    template <ScanCoding Coding>
    void decodeRowAs(CoefficientPlane* planes, int mcuRow, bool planesHoldOneRow);
    void startInterval();
    void processRestart();

    void decodeSequential(int16_t* block, uint8_t& highest, const HuffmanTable& dc, const HuffmanTable& ac,
                          int32_t& predictor);
    void decodeSequentialDcOnly(int16_t* block, const HuffmanTable& dc, const HuffmanTable& ac,
                                int32_t& predictor);
    void decodeDcFirst(int16_t* block, const HuffmanTable& dc, int32_t& predictor);
    void decodeDcRefine(int16_t* block);
    void decodeAcFirst(int16_t* block, const HuffmanTable& ac);
    void decodeAcRefine(int16_t* block, const HuffmanTable& ac);
    void refine(int16_t& coefficient);

    JpegInput& input_;
    const JpegTableSet& tables_;
    JpegScan scan_;
    ScanLayout layout_;
    ScanCoding coding_ = ScanCoding::Sequential;
    int32_t predictors_[4] = {};
    uint32_t endOfBandRun_ = 0;
    int restartInterval_ = 0;
    int restartsLeft_ = 0;
    int nextRestart_ = 0;
};

} // namespace Quor
