/*
 * Strips the extended header off a packet and later turns the copy kept in the instance into mask
 * and field-weave requests for the plug-in. takeExtendedHeader works on local copies and commits
 * them last, once any grid bitmap has been accepted. selectMasks reads only the instance, and the
 * header's version decides how the fields are read.
 */
#include "ExtendedHeader.h"

#include "PuxCodec51.h"
#include "StreamKeys.h"

#include <algorithm>
#include <cstring>

namespace Pux {

namespace {

constexpr uint32_t maxHeaderLength = 9999;

// Byte offsets in the extended header.
enum : size_t {
    versionAt = 4,
    maskWidthAt = 6,
    maskHeightAt = 8,
    maskXAt = 10, // from version 3: the mask type
    maskYAt = 12,
    maskCodeAt = 14,
    gridColumnsAt = 16,
    gridRowsAt = 18,
    checksumAt = 20,
    flagsAt = 24
};

constexpr uint16_t maskTypeBitmap = 1;
constexpr uint32_t flagFieldWeave = 0x1;
constexpr uint8_t checksumMatched = 100;

// Takes the grid bitmap behind the header and works out the payload's check value. Nothing changes when
// the bitmap does not fit in the packet.
int takeGridBitmap(CodecInstance& instance, const std::array<uint8_t, extendedHeaderCopySize>& header,
                   Packet& packet, bool checkSwitch) {
    const uint16_t columns = readLe16(&header[gridColumnsAt]);
    const uint16_t rows = readLe16(&header[gridRowsAt]);
    // One bit per grid cell, rounded up to whole bytes: a 5 x 5 grid has 25 bits and takes (25 +
    // 7) / 8 = 4 bytes.
    const size_t bitmapSize = (size_t(columns) * rows + 7) / 8;
    if (bitmapSize > packet.size) {
        return PUX_BAD_EXTENDED_HEADER;
    }
    // The buffer is sized again only when the grid changes, so it fits gridColumns x gridRows at
    // all times and the copy below stays inside it.
    if (columns != instance.gridColumns || rows != instance.gridRows) {
        instance.gridBitmap.assign(bitmapSize, 0);
        instance.gridColumns = columns;
        instance.gridRows = rows;
    }
    std::copy_n(packet.data, bitmapSize, instance.gridBitmap.begin());
    packet.skip(bitmapSize);

    instance.checkValue = 0;
    const uint32_t stored = readLe32(&header[checksumAt]);
    instance.verified = header[versionAt] >= 4 && stored != 0;
    if (instance.verified && checkSwitch) {
        // A mismatch gives 36 to 99, so it cannot be taken for the 100 of a match: a stored value
        // of 69 has low six bits 5 and gives 94.
        instance.checkValue = packetChecksum(packet.data, packet.size) == stored
                                  ? checksumMatched
                                  : uint8_t(99 - (stored & 63));
    }
    return PUX_OK;
}

} // namespace

int takeExtendedHeader(CodecInstance& instance, Packet& packet, bool checkSwitch) {
    if (packet.size < 4) {
        return PUX_BAD_EXTENDED_HEADER;
    }
    const uint32_t length = readLe32(packet.data);
    if (length < 1 || length > maxHeaderLength || length > packet.size) {
        return PUX_BAD_EXTENDED_HEADER;
    }
    std::array<uint8_t, extendedHeaderCopySize> header{};
    // The length counts its own four bytes and may differ from the copy's 28. A shorter header
    // leaves zeros behind it, so one of length 4 reads as version 0; the tail of a longer one is
    // skipped but not kept.
    std::copy_n(packet.data, std::min<size_t>(length, header.size()), header.begin());
    Packet rest = packet;
    rest.skip(length);
    if (header[versionAt] >= 3 && readLe16(&header[maskXAt]) == maskTypeBitmap) {
        const int result = takeGridBitmap(instance, header, rest, checkSwitch);
        if (result != PUX_OK) {
            return result;
        }
    }
    instance.header = header;
    packet = rest;
    return PUX_OK;
}

void selectMasks(const CodecInstance& instance, DecoderFrameInfo& info) {
    const std::array<uint8_t, extendedHeaderCopySize>& header = instance.header;
    const uint8_t version = header[versionAt];
    // Also the state before any header has been taken, as the copy starts out zeroed.
    if (version == 0) {
        return;
    }
    info.maskWidth = readLe16(&header[maskWidthAt]);
    info.maskHeight = readLe16(&header[maskHeightAt]);
    if (version > 3 && (readLe32(&header[flagsAt]) & flagFieldWeave)) {
        info.flags |= DECODE_FIELD_WEAVE;
    }
    // The two bytes must XOR to the mask code: 0x5A and 0x0F unlock 0x55. Both at zero never
    // unlock, even for a code of 0.
    const bool unlocked = (instance.unlockA != 0 || instance.unlockB != 0) &&
                          (instance.unlockA ^ instance.unlockB) == header[maskCodeAt];
    if (version == 1 || (version == 2 && !unlocked)) {
        info.flags |= DECODE_MASK_RECT;
        info.mask.rect.maskX = readLe16(&header[maskXAt]);
        info.mask.rect.maskY = readLe16(&header[maskYAt]);
        return;
    }
    // A 4 x 4 grid counts as no mask, like an empty one.
    const bool gridBlanks = instance.gridColumns != 0 && instance.gridRows != 0 &&
                            !(instance.gridColumns == 4 && instance.gridRows == 4);
    if (version >= 3 && !unlocked && gridBlanks) {
        // The bitmap's own grid, so that the plug-in never reads past it.
        info.flags |= DECODE_MASK_GRID;
        info.width = instance.gridColumns;
        info.height = instance.gridRows;
        // Points into the instance's own vector, so it holds only until a header with another grid
        // refills that.
        info.mask.gridBitmap = instance.gridBitmap.data();
    }
}

} // namespace Pux
