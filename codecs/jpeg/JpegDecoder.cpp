/*
 * Drives the decoding of one JPEG picture from its markers to rows of samples. begin reads the
 * headers, checks them and sizes the buffers; decodeRow then hands out lines from strips,
 * refilling these one MCU row at a time through entropy decoding and the inverse transform. If the
 * coefficients arrive over several scans, begin decodes all scans first and decodeRow only
 * transforms. Errors inside travel as JpegError exceptions and become return codes in the public
 * methods. begin must succeed before rows can be taken.
 */
#include "JpegDecoder.h"

#include <algorithm>
#include <new>

#include "InverseDct.h"
#include "JpegConstants.h"
#include "JpegMarkers.h"

namespace Quor {

namespace {

constexpr int kMaxBlocksPerMcuRow = 6144;

int divideUp(int value, int divisor) { return (value + divisor - 1) / divisor; }

} // namespace

// input_ and tables_ are declared ahead of the two readers in the class, so they are already
// constructed when passed here.
JpegDecoder::JpegDecoder() : headers_(input_, tables_), entropy_(input_, tables_) {}

// Forgets the previous picture, including its tables, so that none carry over. The planes and
// strips keep their storage for reuse.
void JpegDecoder::reset() {
    tables_.clear();
    frame_ = JpegFrame{};
    scan_ = JpegScan{};
    buffered_ = false;
    ready_ = false;
    failed_ = false;
    error_ = 0;
    mcuRow_ = 0;
    lineInMcuRow_ = 0;
    linesLeftInMcuRow_ = 0;
    rowsLeft_ = 0;
}

int JpegDecoder::begin(const uint8_t* data, size_t size, bool eighthSize) {
    reset();
    eighthSize_ = eighthSize;
    input_.reset(data, size);
    try {
        startPicture(eighthSize);
    } catch (const JpegError& fault) {
        error_ = fault.code;
        return -1;
    } catch (const std::bad_alloc&) {
        error_ = kJpegOutOfMemory;
        return -1;
    }
    // Reached only if startPicture returned normally; after a failed begin, decodeRow therefore
    // refuses with -1. Faults in the scans of a buffered picture are caught further down and still
    // lead here, with error_ set.
    ready_ = true;
    return 0;
}

void JpegDecoder::startPicture(bool eighthSize) {
    headers_.findStartOfImage();
    const int frameMarker = headers_.processMarkers();
    switch (frameMarker) {
    case kMarkerSof0:
    case kMarkerSof1:
    case kMarkerSof2:
        headers_.readFrameHeader(frame_, frameMarker == kMarkerSof2, eighthSize);
        break;
    case kMarkerSof9:
        failJpeg(kJpegArithmeticCoding);
    default:
        failJpeg(kJpegUnsupportedFrame);
    }
    setupFrame();
    if (headers_.processMarkers() != kMarkerSos) {
        failJpeg(kJpegScanExpected);
    }
    headers_.readScanHeader(frame_, scan_);
    // Decided by the first scan alone: if it lacks a component, the picture cannot be finished row
    // by row.
    buffered_ = frame_.progressive || scan_.componentCount < frame_.componentCount;
    const int blockSize = eighthSize_ ? 1 : 64;
    for (int c = 0; c < frame_.componentCount; ++c) {
        const JpegComponent& component = frame_.components[c];
        // A streamed picture needs the block rows of just one MCU row, which are reused for each;
        // a buffered one needs the whole component.
        planes_[c].prepare(component.gridBlocksPerRow, buffered_ ? component.gridBlocksPerColumn : component.v,
                           blockSize);
    }
    setupScan();
    if (buffered_) {
        decodeBufferedScans();
    }
}

void JpegDecoder::setupFrame() {
    JpegComponent* components = frame_.components;
    if (frame_.componentCount == 1) {
        if (components[0].h != 1 || components[0].v != 1) {
            failJpeg(kJpegBadSampling);
        }
    } else if (frame_.componentCount == 3) {
        // Chroma must be 1 by 1 and luma at most 2 by 2, which is why the luma factors can serve
        // as the maxima below.
        const bool chromaFull = components[1].h == 1 && components[1].v == 1 && components[2].h == 1 &&
                                components[2].v == 1;
        const bool lumaSupported =
            components[0].h >= 1 && components[0].h <= 2 && components[0].v >= 1 && components[0].v <= 2;
        if (!chromaFull || !lumaSupported) {
            failJpeg(kJpegBadSampling);
        }
    } else {
        failJpeg(kJpegBadComponentCount);
    }
    for (int c = 0; c < frame_.componentCount; ++c) {
        // Only the index is checked here. Whether the table exists is checked for each scan, since
        // it may still be defined by a later marker segment.
        if (components[c].quantTable > 3) {
            failJpeg(kJpegMissingQuantTable);
        }
    }
    frame_.hMax = components[0].h;
    frame_.vMax = components[0].v;
    frame_.mcusPerRow = divideUp(frame_.width, 8 * frame_.hMax);
    frame_.mcusPerColumn = divideUp(frame_.height, 8 * frame_.vMax);
    // With 2 by 2 luma an MCU has 4 + 2 = 6 blocks, so the limit of 6144 allows 1024 MCUs, or
    // 16384 pixels across.
    const int blocksPerMcu = frame_.componentCount == 1 ? 1 : frame_.hMax * frame_.vMax + 2;
    if (blocksPerMcu * frame_.mcusPerRow > kMaxBlocksPerMcuRow) {
        failJpeg(kJpegLimitExceeded);
    }
    const int blockWidth = eighthSize_ ? 1 : 8;
    for (int c = 0; c < frame_.componentCount; ++c) {
        JpegComponent& component = components[c];
        // Blocks that the picture really covers, as opposed to the grid padded to whole MCUs. At
        // width 17 with 2 by 2 luma, luma covers 3 blocks in a grid of 4, and chroma covers 2 in a
        // grid of 2.
        component.blocksPerRow = divideUp(divideUp(frame_.width * component.h, frame_.hMax), 8);
        component.blocksPerColumn = divideUp(divideUp(frame_.height * component.v, frame_.vMax), 8);
        component.gridBlocksPerRow = frame_.mcusPerRow * component.h;
        component.gridBlocksPerColumn = frame_.mcusPerColumn * component.v;
        stripStride_[c] = static_cast<size_t>(component.gridBlocksPerRow) * blockWidth;
        // Sized by the padded grid, because whole blocks are written even where they reach past
        // the picture edge.
        const size_t stripSize = stripStride_[c] * component.v * blockWidth;
        if (strips_[c].size() < stripSize) {
            strips_[c].resize(stripSize);
        }
    }
    // Picture lines per MCU row: 16 with vMax 2 at full size, 2 at an eighth.
    mcuLines_ = frame_.vMax * blockWidth;
    rowsLeft_ = frame_.outputHeight;
}

// Runs for the first scan and again for every later one, because marker segments in between may
// have changed the tables. The standard tables go in before the check, so only a slot that they do
// not fill can still fail it.
void JpegDecoder::setupScan() {
    if (frame_.progressive) {
        checkProgressiveScan();
    }
    installStandardTablesIfMissing();
    checkScanTables();
    for (int i = 0; i < scan_.componentCount; ++i) {
        if (!tables_.quantDefined[frame_.components[scan_.component[i]].quantTable]) {
            failJpeg(kJpegMissingQuantTable);
        }
    }
    entropy_.startScan(scan_, scanLayout(), scanCoding(), tables_.restartInterval);
}

void JpegDecoder::checkProgressiveScan() const {
    const int start = scan_.spectralStart;
    const int end = scan_.spectralEnd;
    // A progressive scan carries either DC values only, or a band of AC values for a single
    // component.
    if (end < start || end > 63 || (start > 0 && scan_.componentCount > 1) || (start == 0 && end > 0)) {
        failJpeg(kJpegBadSpectralSelection);
    }
    // A refinement pass adds exactly one bit: high 2 with low 1 is accepted, high 3 with low 1 is
    // not.
    if (scan_.approxHigh != 0 && scan_.approxHigh != scan_.approxLow + 1) {
        failJpeg(kJpegBadApproximation);
    }
}

void JpegDecoder::installStandardTablesIfMissing() {
    bool missing = false;
    for (int i = 0; i < scan_.componentCount; ++i) {
        missing |= scan_.spectralStart == 0 && !tables_.huffman[scan_.dcTable[i]].defined();
        missing |= scan_.spectralEnd > 0 && !tables_.huffman[scan_.acTable[i]].defined();
    }
    // One missing table installs all four together, replacing whatever slots 0, 1, 4 and 5 held.
    // DC and AC tables share one array, with the AC ones from slot 4.
    if (missing) {
        tables_.huffman[0].define(kStandardDcLuminance.counts, kStandardDcLuminance.symbols, true);
        tables_.huffman[1].define(kStandardDcChrominance.counts, kStandardDcChrominance.symbols, true);
        tables_.huffman[4].define(kStandardAcLuminance.counts, kStandardAcLuminance.symbols, false);
        tables_.huffman[5].define(kStandardAcChrominance.counts, kStandardAcChrominance.symbols, false);
    }
}

// A scan may name a table that neither the stream nor the standard set defines.
void JpegDecoder::checkScanTables() const {
    // A DC refinement scan holds plain bits without Huffman codes, so it needs no DC table.
    const bool usesDc = scan_.spectralStart == 0 && (!frame_.progressive || scan_.approxHigh == 0);
    const bool usesAc = scan_.spectralEnd > 0;
    for (int i = 0; i < scan_.componentCount; ++i) {
        if ((usesDc && !tables_.huffman[scan_.dcTable[i]].defined()) ||
            (usesAc && !tables_.huffman[scan_.acTable[i]].defined())) {
            failJpeg(kJpegBadScanHeader);
        }
    }
}

ScanLayout JpegDecoder::scanLayout() const {
    ScanLayout layout;
    // In a scan of one component an MCU is a single block, and the scan covers only the blocks
    // inside the picture, not the padded grid.
    if (scan_.componentCount == 1) {
        const JpegComponent& component = frame_.components[scan_.component[0]];
        layout.mcusPerRow = component.blocksPerRow;
        layout.mcusPerColumn = component.blocksPerColumn;
        layout.blockCount = 1;
        layout.blocks[0] = ScanLayout::Block{scan_.component[0], 0, 0, 0, 1, 1};
        return layout;
    }
    layout.mcusPerRow = frame_.mcusPerRow;
    layout.mcusPerColumn = frame_.mcusPerColumn;
    // Blocks are listed in stream order: with 2 by 2 luma first the four luma blocks, row by row,
    // then one for each chroma component.
    for (int i = 0; i < scan_.componentCount; ++i) {
        const JpegComponent& component = frame_.components[scan_.component[i]];
        for (int dy = 0; dy < component.v; ++dy) {
            for (int dx = 0; dx < component.h; ++dx) {
                layout.blocks[layout.blockCount++] =
                    ScanLayout::Block{scan_.component[i], i, dx, dy, component.h, component.v};
            }
        }
    }
    return layout;
}

ScanCoding JpegDecoder::scanCoding() const {
    // The reduced size has its own coding only for sequential pictures; for progressive ones
    // decodeBufferedScan leaves out the AC scans instead.
    if (!frame_.progressive) {
        return eighthSize_ ? ScanCoding::SequentialDcOnly : ScanCoding::Sequential;
    }
    if (scan_.spectralStart == 0) {
        return scan_.approxHigh == 0 ? ScanCoding::DcFirst : ScanCoding::DcRefine;
    }
    return scan_.approxHigh == 0 ? ScanCoding::AcFirst : ScanCoding::AcRefine;
}

void JpegDecoder::decodeBufferedScans() {
    try {
        for (;;) {
            // startPicture has already set up the first scan, so the loop decodes before it looks
            // for the next header.
            decodeBufferedScan();
            input_.restartBits();
            const int marker = headers_.processMarkers();
            if (marker == kMarkerEoi) {
                return;
            }
            if (marker != kMarkerSos) {
                failJpeg(kJpegScanExpected);
            }
            headers_.readScanHeader(frame_, scan_);
            setupScan();
        }
    } catch (const JpegError& fault) {
        // The fault stops here on purpose: begin still succeeds, and the coefficients decoded so
        // far can be delivered as rows.
        error_ = fault.code;
    }
}

void JpegDecoder::decodeBufferedScan() {
    // At an eighth of the size only DC values count, and AC scans of a progressive picture are skipped.
    if (eighthSize_ && frame_.progressive && scan_.spectralStart > 0) {
        input_.skipEntropyData();
        return;
    }
    // The row count depends on the scan. At height 24 with 2 by 2 luma, a scan of luma alone has 3
    // rows, an interleaved one 2.
    const int rows = scanLayout().mcusPerColumn;
    for (int row = 0; row < rows; ++row) {
        entropy_.decodeMcuRow(planes_, row, false);
    }
}

// Advances the same mcuRow_ that decodeRow uses, without filling the strips, so the two should not
// be mixed within one picture.
int JpegDecoder::decodeCoefficientRow() {
    if (!ready_ || failed_ || buffered_) {
        return -1;
    }
    if (mcuRow_ >= frame_.mcusPerColumn) {
        return 1;
    }
    try {
        entropy_.decodeMcuRow(planes_, mcuRow_++, true);
    } catch (const JpegError& fault) {
        error_ = fault.code;
        failed_ = true;
        return error_;
    }
    return 0;
}

// The pointers handed out lead into the strips and hold only until a later call loads the next MCU
// row. After an error failed_ stays set, and further calls return -1.
int JpegDecoder::decodeRow(JpegRow& row) {
    if (!ready_ || failed_) {
        return -1;
    }
    if (rowsLeft_ == 0) {
        return 1;
    }
    if (linesLeftInMcuRow_ == 0) {
        try {
            loadMcuRow();
        } catch (const JpegError& fault) {
            error_ = fault.code;
            failed_ = true;
            return error_;
        }
        lineInMcuRow_ = 0;
        // The last MCU row may be cut short: with 20 rows and 16 lines per MCU row, the second
        // load delivers 4.
        linesLeftInMcuRow_ = std::min(mcuLines_, rowsLeft_);
    }
    row.y = strips_[0].data() + lineInMcuRow_ * stripStride_[0];
    if (frame_.componentCount == 3) {
        const int chromaLine = frame_.vMax == 2 ? lineInMcuRow_ / 2 : lineInMcuRow_;
        row.cb = strips_[1].data() + chromaLine * stripStride_[1];
        row.cr = strips_[2].data() + chromaLine * stripStride_[2];
        row.chromaShift = frame_.hMax == 2 ? 1 : 0;
    } else {
        row.cb = nullptr;
        row.cr = nullptr;
        row.chromaShift = 0;
    }
    ++lineInMcuRow_;
    --linesLeftInMcuRow_;
    --rowsLeft_;
    return 0;
}

void JpegDecoder::loadMcuRow() {
    // The planes of a buffered picture were filled in begin, so only the transform is left to do.
    if (!buffered_) {
        entropy_.decodeMcuRow(planes_, mcuRow_, true);
    }
    transformMcuRow(mcuRow_);
    ++mcuRow_;
}

void JpegDecoder::transformMcuRow(int mcuRow) {
    const int blockWidth = eighthSize_ ? 1 : 8;
    for (int c = 0; c < frame_.componentCount; ++c) {
        const JpegComponent& component = frame_.components[c];
        const CoefficientPlane& plane = planes_[c];
        // A streamed plane holds just the current MCU row, starting at block row 0; a buffered
        // plane is addressed by its position in the picture.
        const int firstRow = buffered_ ? mcuRow * component.v : 0;
        for (int by = 0; by < component.v; ++by) {
            uint8_t* out = strips_[c].data() + by * blockWidth * stripStride_[c];
            for (int bx = 0; bx < component.gridBlocksPerRow; ++bx) {
                const size_t index = plane.index(bx, firstRow + by);
                transformBlock(c, plane.coefficients.data() + index * plane.blockSize, plane.highest[index],
                               out + bx * blockWidth, stripStride_[c]);
            }
        }
    }
}

void JpegDecoder::transformBlock(int component, const int16_t* block, uint8_t highest, uint8_t* out,
                                 size_t stride) const {
    const int16_t* quant = quantTable(component);
    if (eighthSize_) {
        *out = eighthSample(block[0], quant[0]);
    } else if (buffered_ ? onlyDc(block) : highest == 0) {
        inverseDctDcOnly(block[0], quant[0], out, stride);
    } else {
        inverseDct(block, quant, out, stride);
    }
}

} // namespace Quor
