#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ServerTime.h"

namespace emulator {

// What the header of one frame tells.
struct FrameDescription {
    uint16_t channel = 0;
    uint32_t frameType = 16;
    uint16_t width = 0;
    uint16_t height = 0;
    // Audio: the channel count (the width and height fields hold the sample rate and bits per sample).
    uint8_t formatByte = 0;
    uint8_t sequence = 0;
    ServerTime::Words time{};
    uint32_t fourCC = 0;
    bool videoLoss = false;
    bool motion = false;
};

// Frames as a recorder puts them into a segment's parts: the header (72 bytes, or 88 bytes from a
// recorder with a 64-bit server, whose time words are 64 bits wide), the data, and the data size again.
// All integers little-endian.
class FrameHeaderWriter {
public:
    static constexpr std::size_t kNarrowHeaderSize = 72;
    static constexpr std::size_t kWideHeaderSize = 88;

    explicit FrameHeaderWriter(bool wideHeader) : wide_(wideHeader) {}

    std::size_t headerSize() const { return wide_ ? kWideHeaderSize : kNarrowHeaderSize; }
    // The bytes of a frame with `dataSize` bytes of data.
    std::size_t frameSize(std::size_t dataSize) const { return headerSize() + dataSize + 4; }
    std::string frame(const FrameDescription& description, const std::vector<uint8_t>& data) const;

    static uint32_t fourCC(const char (&code)[5]);

private:
    struct Offsets {
        std::size_t timeForm, timeHigh, timeLow, fourCC, videoLoss, endOffset, dataOffset;
    };

    const bool wide_;
};

} // namespace emulator
