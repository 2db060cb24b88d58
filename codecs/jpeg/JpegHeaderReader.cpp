/*
 * Parses the marker segments ahead of the entropy-coded data. After findStartOfImage,
 * processMarkers stores tables in the shared table set until it meets a marker the caller must act
 * on, and returns with the input just behind it. The caller then runs readFrameHeader or
 * readScanHeader; the scan header needs the frame, because it names components by id. The searches
 * rely on JpegInput yielding an end of image past the data.
 */
#include "JpegHeaderReader.h"

#include "JpegConstants.h"
#include "JpegMarkers.h"

namespace Quor {

namespace {

// Bytes tried after the first two, which makes 513 in all.
constexpr int kSoiSearchBytes = 511;
constexpr int kMaxDimension = 8192;

} // namespace

// Slides a two-byte window over the data. The byte behind SOI is merely peeked at, so nextMarker
// can still find the 0xFF there.
void JpegHeaderReader::findStartOfImage() {
    uint8_t previous = input_.readByte();
    uint8_t current = input_.readByte();
    for (int i = 0; i < kSoiSearchBytes && !(previous == 0xFF && current == kMarkerSoi); ++i) {
        previous = current;
        current = input_.readByte();
    }
    if (!(previous == 0xFF && current == kMarkerSoi) || input_.peekByte() != 0xFF) {
        failJpeg(kJpegNoStartOfImage);
    }
}

// Skips to a 0xFF and over repeated ones: FF FF DB gives DB. The result can be 0x00, which
// processMarkers ignores. At the end of the data it returns 0xD9, so the loops finish.
int JpegHeaderReader::nextMarker() {
    uint8_t byte = input_.readByte();
    while (byte != 0xFF) {
        byte = input_.readByte();
    }
    do {
        byte = input_.readByte();
    } while (byte == 0xFF);
    return byte;
}

int JpegHeaderReader::processMarkers() {
    for (;;) {
        const int marker = nextMarker();
        switch (marker) {
        case kMarkerDht:
            readHuffmanTables();
            break;
        case kMarkerDqt:
            readQuantTables();
            break;
        case kMarkerDri:
            readRestartInterval();
            break;
        case kMarkerDac:
            // failJpeg does not return, so control cannot fall into the next case.
            failJpeg(kJpegArithmeticCoding);
        case 0x00:
        case kMarkerTem:
        case kMarkerJpg:
            break;
        default:
            // Restart markers have no length field; skipSegment would misread the bytes behind
            // them.
            if (marker >= kMarkerRst0 && marker <= kMarkerRst7) {
                break;
            }
            if (isFrameMarker(marker) || marker == kMarkerSoi || marker == kMarkerEoi || marker == kMarkerSos) {
                return marker;
            }
            skipSegment();
        }
    }
}

void JpegHeaderReader::readHuffmanTables() {
    const int length = input_.readWord();
    if (length < 2) {
        failJpeg(kJpegShortHuffmanSegment);
    }
    // One segment may hold several tables. left counts its unread bytes and is checked before each
    // part is read, so a table cannot run into the next segment.
    int left = length - 2;
    while (left > 0) {
        if (left < 17) {
            failJpeg(kJpegShortHuffmanSegment);
        }
        const uint8_t classAndNumber = input_.readByte();
        uint8_t counts[16];
        int total = 0;
        for (uint8_t& count : counts) {
            count = input_.readByte();
            total += count;
        }
        left -= 17;
        // Sixteen counts could add up to 4080; this limit keeps the symbols within their array.
        if (total > 255) {
            failJpeg(kJpegBadHuffmanCounts);
        }
        if (left < total) {
            failJpeg(kJpegShortHuffmanSegment);
        }
        // The class bit selects the upper four slots, for AC: 0x11 gives slot 1 + 4 = 5.
        const int slot = (classAndNumber & 0x0F) + 4 * ((classAndNumber >> 4) & 1);
        if (slot >= 8) {
            failJpeg(kJpegBadHuffmanSlot);
        }
        uint8_t symbols[256];
        for (int i = 0; i < total; ++i) {
            symbols[i] = input_.readByte();
        }
        left -= total;
        if (!tables_.huffman[slot].define(counts, symbols, slot < 4)) {
            failJpeg(kJpegBadHuffmanCounts);
        }
    }
}

void JpegHeaderReader::readQuantTables() {
    const int length = input_.readWord();
    if (length < 2) {
        failJpeg(kJpegShortQuantSegment);
    }
    int left = length - 2;
    while (left > 0) {
        const uint8_t precisionAndNumber = input_.readByte();
        const bool wide = (precisionAndNumber >> 4) != 0;
        const int number = precisionAndNumber & 0x0F;
        if (number > 3) {
            failJpeg(kJpegBadQuantTableNumber);
        }
        // The table's leading byte plus 64 entries of one or two bytes. That byte is already read
        // but not yet taken from left, so it is counted here.
        const int needed = wide ? 129 : 65;
        if (left < needed) {
            failJpeg(kJpegQuantTableTooShort);
        }
        for (int k = 0; k < 64; ++k) {
            const uint32_t q = wide ? input_.readWord() : input_.readByte();
            const int natural = kZigzagToNatural[k];
            // Entries arrive in zigzag order and are stored in natural order, premultiplied by a
            // scale with 12 fraction bits. Adding 2048 rounds: q 5 with scale 2048 gives 12288 >>
            // 12 = 3.
            tables_.quant[number][natural] = static_cast<int16_t>((q * kAanScale[natural] + 2048) >> 12);
        }
        tables_.quantDefined[number] = true;
        left -= needed;
    }
}

void JpegHeaderReader::readRestartInterval() {
    // The length covers its own two bytes and the two of the interval.
    if (input_.readWord() != 4) {
        failJpeg(kJpegBadRestartLength);
    }
    tables_.restartInterval = input_.readWord();
}

void JpegHeaderReader::skipSegment() {
    const int length = input_.readWord();
    // The length includes its own two bytes; a smaller one would make the skip negative, a huge
    // count once converted to size_t.
    if (length < 2) {
        failJpeg(kJpegBadMarkerLength);
    }
    input_.skip(length - 2);
}

void JpegHeaderReader::readFrameHeader(JpegFrame& frame, bool progressive, bool eighthSize) {
    const int length = input_.readWord();
    if (input_.readByte() != 8) {
        failJpeg(kJpegBadPrecision);
    }
    frame.progressive = progressive;
    frame.height = input_.readWord();
    frame.width = input_.readWord();
    frame.componentCount = input_.readByte();
    // Rounds up: width 17 gives 24 >> 3 = 3. A coded size of 0 stays 0 and is refused below. The
    // largest 16-bit size, 65535, gives 8192, so at eighth size the upper limit is not exceeded.
    frame.outputWidth = eighthSize ? (frame.width + 7) >> 3 : frame.width;
    frame.outputHeight = eighthSize ? (frame.height + 7) >> 3 : frame.height;
    if (frame.outputHeight < 1 || frame.outputHeight > kMaxDimension) {
        failJpeg(kJpegBadHeight);
    }
    if (frame.outputWidth < 1 || frame.outputWidth > kMaxDimension) {
        failJpeg(kJpegBadWidth);
    }
    // Must precede the loop, which fills an array of four components.
    if (frame.componentCount > 4) {
        failJpeg(kJpegTooManyComponents);
    }
    // Eight fixed bytes, the length itself among them, and three per component: 17 for three
    // components.
    if (length != 8 + 3 * frame.componentCount) {
        failJpeg(kJpegBadFrameLength);
    }
    for (int i = 0; i < frame.componentCount; ++i) {
        JpegComponent& component = frame.components[i];
        component.id = input_.readByte();
        const uint8_t sampling = input_.readByte();
        component.h = sampling >> 4;
        component.v = sampling & 0x0F;
        component.quantTable = input_.readByte();
    }
}

void JpegHeaderReader::readScanHeader(const JpegFrame& frame, JpegScan& scan) {
    const int length = input_.readWord();
    scan.componentCount = input_.readByte();
    // Six fixed bytes and two per component: 12 for three components.
    if (scan.componentCount < 1 || scan.componentCount > 4 || length != 6 + 2 * scan.componentCount) {
        failJpeg(kJpegBadScanHeader);
    }
    for (int i = 0; i < scan.componentCount; ++i) {
        const int id = input_.readByte();
        int index = 0;
        // Turns the id into a frame index. If two components share an id, the first is taken.
        while (index < frame.componentCount && frame.components[index].id != id) {
            ++index;
        }
        if (index == frame.componentCount) {
            failJpeg(kJpegUnknownScanComponent);
        }
        const uint8_t tables = input_.readByte();
        // Only four tables of each class exist.
        if ((tables >> 4) > 3 || (tables & 0x0F) > 3) {
            failJpeg(kJpegBadScanHeader);
        }
        scan.component[i] = index;
        scan.dcTable[i] = tables >> 4;
        // AC tables sit behind the four DC ones, so the sum indexes the Huffman array directly:
        // 0x11 gives DC slot 1 and AC slot 5.
        scan.acTable[i] = (tables & 0x0F) + 4;
    }
    scan.spectralStart = input_.readByte();
    scan.spectralEnd = input_.readByte();
    const uint8_t approximation = input_.readByte();
    scan.approxHigh = approximation >> 4;
    scan.approxLow = approximation & 0x0F;
    // A sequential scan covers the whole block, whatever band its header states.
    if (!frame.progressive) {
        scan.spectralStart = 0;
        scan.spectralEnd = 63;
    }
}

} // namespace Quor
