#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "CoefficientPlane.h"
#include "JpegEntropyDecoder.h"
#include "JpegFrame.h"
#include "JpegHeaderReader.h"
#include "JpegInput.h"
#include "JpegRow.h"
#include "JpegTableSet.h"

namespace Quor {

// Decodes one JPEG picture at a time into rows of samples.
//
// A picture whose first scan holds all its components is decoded one MCU row at a time as rows are
// taken. Progressive pictures and pictures sent as one scan per component are entropy-decoded whole in
// begin() into coefficient planes and transformed row by row afterwards. Buffers are kept between
// pictures and only grow.
class JpegDecoder {
public:
    JpegDecoder();

    // Starts a picture: reads its headers (and, when it is buffered, all its scans). Returns 0, or -1 with
    // the reason in error(). A buffered picture whose data fails part way still starts, with error() set,
    // and delivers what was decoded.
    int begin(const uint8_t* data, size_t size, bool eighthSize);
    // Next picture row: 0 with row filled, 1 when every row has been delivered, negative on an error.
    int decodeRow(JpegRow& row);

    int error() const { return error_; }
    int width() const { return frame_.outputWidth; }
    int height() const { return frame_.outputHeight; }
    int componentCount() const { return frame_.componentCount; }
    // True when all coefficients are held (progressive or non-interleaved pictures).
    bool buffered() const { return buffered_; }

    // Inspection of the decoding stages. For streamed pictures, entropy-decodes the next MCU row into the
    // planes without transforming it (0, 1 when none is left, or negative on an error).
    int decodeCoefficientRow();
    const JpegFrame& frame() const { return frame_; }
    const CoefficientPlane& plane(int component) const { return planes_[component]; }
    const int16_t* quantTable(int component) const { return tables_.quant[frame_.components[component].quantTable]; }

private:
    void reset();
    void startPicture(bool eighthSize);
    void setupFrame();
    void setupScan();
    void checkProgressiveScan() const;
    void installStandardTablesIfMissing();
    void checkScanTables() const;
    ScanLayout scanLayout() const;
    ScanCoding scanCoding() const;
    void decodeBufferedScans();
    void decodeBufferedScan();
    void loadMcuRow();
    void transformMcuRow(int mcuRow);
    void transformBlock(int component, const int16_t* block, uint8_t highest, uint8_t* out, size_t stride) const;

    JpegInput input_;
    JpegTableSet tables_;
    JpegHeaderReader headers_;
    JpegEntropyDecoder entropy_;
    JpegFrame frame_;
    JpegScan scan_;
    CoefficientPlane planes_[4];
    std::vector<uint8_t> strips_[4];
    size_t stripStride_[4] = {};

    bool eighthSize_ = false;
    bool buffered_ = false;
    bool ready_ = false;
    bool failed_ = false;
    int error_ = 0;
    int mcuRow_ = 0;
    int mcuLines_ = 0;
    int lineInMcuRow_ = 0;
    int linesLeftInMcuRow_ = 0;
    int rowsLeft_ = 0;
};

} // namespace Quor
