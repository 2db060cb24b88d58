/*
 * Decodes the header of one received frame at offsets taken from a layout, so the same getters
 * serve both header sizes. The constructor copies the header into a zeroed buffer, and the getters
 * then read it without checking lengths. isValid() belongs before data() and before any use of a
 * filled record.
 */
#include "FrameHeaderReader.h"

#include <algorithm>
#include <cstring>

namespace Quor {

namespace {

uint32_t littleEndian32(const uint8_t* bytes) {
    return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
}

} // namespace

FrameHeaderReader::FrameHeaderReader(const uint8_t* part, size_t length, const FrameHeaderLayout& layout)
    : part_(part), length_(part ? length : 0), layout_(layout) {
    if (part_)
        std::memcpy(header_.data(), part_, std::min<size_t>(length_, layout_.headerSize));
}

uint16_t FrameHeaderReader::read16(size_t offset) const {
    return static_cast<uint16_t>(header_[offset] | header_[offset + 1] << 8);
}

uint32_t FrameHeaderReader::read32(size_t offset) const {
    return littleEndian32(header_.data() + offset);
}

KyvTime FrameHeaderReader::time() const {
    int32_t form = static_cast<int32_t>(read32(layout_.timeForm));
    if (layout_.onlyKnownTimeForms && form != KYV_TIME_WINDOWS && form != KYV_TIME_IOS)
        form = KYV_TIME_LINUX;
    return KyvTime{form, read32(layout_.timeHigh), read32(layout_.timeLow)};
}

uint32_t FrameHeaderReader::trailer() const {
    if (length_ < FrameHeaderLayout::kTrailerSize)
        return 0;
    // Read from the part and not from header_, since the trailer lies behind the data, outside the
    // copied header.
    return littleEndian32(part_ + length_ - FrameHeaderLayout::kTrailerSize);
}

bool FrameHeaderReader::isValid() const {
    if (length_ < layout_.headerSize || dataOffset() < layout_.headerSize)
        return false;
    // Summed in 64 bits, because two sizes near 4294967295 would wrap in 32 bits and pass the
    // length test.
    uint64_t dataEnd = uint64_t(dataOffset()) + dataSize();
    if (dataEnd + FrameHeaderLayout::kTrailerSize > length_)
        return false;
    return dataSize() == 0 || (trailer() == dataSize() && endOffset() == dataEnd);
}

void FrameHeaderReader::fillRecord(KyvFrameData& record) const {
    record.channel = channel();
    record.reserved4 = reserved4();
    record.dataSize = dataSize();
    record.frameType = frameType();
    record.width = width();
    record.height = height();
    record.audioChannels = formatByte();
    record.sequence = sequence();
    record.time = time();
    record.fourCC = fourCC();
    const uint8_t* lossWords = header_.data() + layout_.videoLoss;
    record.videoLoss = lossWords[0];
    record.motion = lossWords[1];
    std::memcpy(record.reserved42, lossWords + 2, sizeof record.reserved42);
    // The record counts a 72-byte header for both layouts: 1000 data bytes give 1072 even when 88
    // header bytes came in.
    record.totalLength = dataSize() + FrameHeaderLayout::kRecordHeaderSize;
    record.reserved68 = reserved68();
}

} // namespace Quor
