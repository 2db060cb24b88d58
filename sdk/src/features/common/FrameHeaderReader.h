#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "FrameHeaderLayout.h"
#include "QuorSDK.h"

namespace Quor {

// Reads one received frame (header, data, trailer) with the header layout of its recorder. The fields of a
// part shorter than the header read as 0; isValid() tells whether the frame may be used at all.
class FrameHeaderReader {
public:
    FrameHeaderReader(const uint8_t* part, size_t length, const FrameHeaderLayout& layout);

    uint16_t channel() const { return read16(offsetof(FrameHeader32, channel)); }
    uint32_t reserved4() const { return read32(offsetof(FrameHeader32, reserved4)); }
    uint32_t dataSize() const { return read32(offsetof(FrameHeader32, dataSize)); }
    uint32_t frameType() const { return read32(offsetof(FrameHeader32, frameType)); }
    uint16_t width() const { return read16(offsetof(FrameHeader32, width)); }
    uint16_t height() const { return read16(offsetof(FrameHeader32, height)); }
    uint8_t formatByte() const { return header_[offsetof(FrameHeader32, formatByte)]; }
    uint8_t sequence() const { return header_[offsetof(FrameHeader32, sequence)]; }
    KyvTime time() const;
    uint32_t fourCC() const { return read32(layout_.fourCC); }
    uint8_t videoLoss() const { return header_[layout_.videoLoss]; }
    uint32_t endOffset() const { return read32(layout_.endOffset); }
    uint32_t dataOffset() const { return read32(layout_.dataOffset); }
    uint32_t reserved68() const { return read32(layout_.reserved68); }
    // The data size repeated in the last four bytes of the part.
    uint32_t trailer() const;

    // The header fits, the data and the trailer lie inside the part, and the three sizes agree (a frame
    // without data is not compared).
    bool isValid() const;
    // The frame's data inside the part; only for a valid frame.
    const uint8_t* data() const { return part_ + dataOffset(); }

    // Every field of the record but the data address, which the caller points at its own copy of data().
    void fillRecord(KyvFrameData& record) const;

private:
    uint16_t read16(size_t offset) const;
    uint32_t read32(size_t offset) const;

    const uint8_t* part_;
    size_t length_;
    const FrameHeaderLayout& layout_;
    std::array<uint8_t, sizeof(FrameHeader64)> header_{};
};

} // namespace Quor
