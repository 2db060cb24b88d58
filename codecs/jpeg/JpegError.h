#pragma once

namespace Quor {

// Negative result codes of the JPEG decoder; they reach callers in the status of the frame record.
enum JpegErrorCode : int {
    kJpegBadHuffmanCounts = -200,
    kJpegBadHuffmanSlot = -201,
    kJpegShortHuffmanSegment = -202,
    kJpegShortQuantSegment = -203,
    kJpegBadQuantTableNumber = -204,
    kJpegBadPrecision = -205,
    kJpegBadHeight = -206,
    kJpegBadWidth = -207,
    kJpegTooManyComponents = -208,
    kJpegBadFrameLength = -209,
    kJpegBadMarkerLength = -210,
    kJpegBadRestartLength = -211,
    kJpegBadScanHeader = -212,
    kJpegUnknownScanComponent = -213,
    kJpegArithmeticCoding = -215,
    kJpegScanExpected = -216,
    kJpegNoStartOfImage = -217,
    kJpegUnsupportedFrame = -218,
    kJpegQuantTableTooShort = -219,
    kJpegMissingQuantTable = -222,
    kJpegBadComponentCount = -225,
    kJpegBadSampling = -226,
    kJpegCorruptData = -227,
    kJpegBadRestartMarker = -228,
    kJpegLimitExceeded = -229,
    kJpegBadSpectralSelection = -230,
    kJpegBadApproximation = -231,
    kJpegOutOfMemory = -233,
};

// Thrown inside the decoder and caught at its entry points, which turn it into a result code.
struct JpegError {
    int code;
};

[[noreturn]] inline void failJpeg(int code) { throw JpegError{code}; }

} // namespace Quor
