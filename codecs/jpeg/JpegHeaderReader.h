#pragma once

#include "JpegFrame.h"
#include "JpegInput.h"
#include "JpegTableSet.h"

namespace Quor {

// Reads the marker segments of a picture: tables into the table set, frame and scan headers.
// Every fault throws JpegError with its code.
class JpegHeaderReader {
public:
    JpegHeaderReader(JpegInput& input, JpegTableSet& tables) : input_(input), tables_(tables) {}

    // Finds SOI at the start or within the first 513 bytes; a marker must follow it.
    void findStartOfImage();
    // Reads table and other segments up to a frame marker, SOI, EOI or SOS, which it returns.
    int processMarkers();
    // Reads a frame header. In eighth-size mode the delivered size is an eighth, rounded up, and it is
    // that size which must lie within 1 to 8192.
    void readFrameHeader(JpegFrame& frame, bool progressive, bool eighthSize);
    void readScanHeader(const JpegFrame& frame, JpegScan& scan);

private:
    int nextMarker();
    void readHuffmanTables();
    void readQuantTables();
    void readRestartInterval();
    void skipSegment();

    JpegInput& input_;
    JpegTableSet& tables_;
};

} // namespace Quor
