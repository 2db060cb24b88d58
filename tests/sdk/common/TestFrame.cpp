/*
 * Builds the bytes of a frame for tests: a zero-filled buffer for header, data and a 4-byte
 * trailer, whose fields are then written at the layout's offsets.
 */
#include "TestFrame.h"

#include <cstring>

TestFrame::TestFrame(const Quor::FrameHeaderLayout& layout, const std::string& data, uint16_t channel,
                     const char (&fourCC)[5])
    : bytes_(layout.headerSize + data.size() + 4, '\0') {
    bytes_[0] = static_cast<char>(channel & 0xFF);
    bytes_[1] = static_cast<char>(channel >> 8);
    set32(8, static_cast<uint32_t>(data.size()));
    set32(12, 16);
    set32(16, 48u << 16 | 64u);
    set32(layout.timeForm, 0);
    set32(layout.timeHigh, 1700000000);
    set32(layout.timeLow, 500000);
    std::memcpy(&bytes_[layout.fourCC], fourCC, 4);
    // Leaves out the trailer: a 100-byte header with 20 data bytes gives 120, in a buffer of 124.
    set32(layout.endOffset, layout.headerSize + static_cast<uint32_t>(data.size()));
    set32(layout.dataOffset, layout.headerSize);
    bytes_.replace(layout.headerSize, data.size(), data);
    setTrailer(static_cast<uint32_t>(data.size()));
}

// Writes the lowest byte first: 16 becomes 10 00 00 00 in hex.
TestFrame& TestFrame::set32(size_t offset, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes_[offset + static_cast<size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xFF);
    return *this;
}

TestFrame& TestFrame::setTrailer(uint32_t value) {
    return set32(bytes_.size() - 4, value);
}
