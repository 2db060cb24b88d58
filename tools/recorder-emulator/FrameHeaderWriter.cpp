/*
 * Builds one recorded frame as a byte string. frame() starts from a zero-filled string of the
 * final size and writes each field at its offset, so bytes that no field covers stay zero. The
 * fields after byte 21 take their offsets from a table chosen by wide_.
 */
#include "FrameHeaderWriter.h"

namespace emulator {

namespace {

void put16(std::string& bytes, std::size_t offset, uint16_t value) {
    bytes[offset] = static_cast<char>(value & 0xFF);
    bytes[offset + 1] = static_cast<char>(value >> 8);
}

void put32(std::string& bytes, std::size_t offset, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes[offset + static_cast<std::size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

} // namespace

// The first letter lands in the lowest byte, so "H264" gives 0x34363248 and put32() writes the
// letters in reading order. The casts to uint8_t keep a negative char from setting the higher
// bits.
uint32_t FrameHeaderWriter::fourCC(const char (&code)[5]) {
    return uint32_t(uint8_t(code[0])) | uint32_t(uint8_t(code[1])) << 8 | uint32_t(uint8_t(code[2])) << 16 |
           uint32_t(uint8_t(code[3])) << 24;
}

std::string FrameHeaderWriter::frame(const FrameDescription& description,
                                     const std::vector<uint8_t>& data) const {
    // Bytes 0 to 21 are the same in both headers; the 64-bit server's wider time words move the rest.
    const Offsets at = wide_ ? Offsets{28, 32, 40, 48, 52, 72, 76} : Offsets{24, 28, 32, 36, 40, 60, 64};
    const std::size_t header = headerSize();
    const auto dataSize = static_cast<uint32_t>(data.size());
    std::string bytes(frameSize(data.size()), '\0');
    put16(bytes, 0, description.channel);
    put32(bytes, 8, dataSize);
    put32(bytes, 12, description.frameType);
    put16(bytes, 16, description.width);
    put16(bytes, 18, description.height);
    bytes[20] = static_cast<char>(description.formatByte);
    bytes[21] = static_cast<char>(description.sequence);
    put32(bytes, at.timeForm, static_cast<uint32_t>(description.time.form));
    // In the wide header the four bytes after each of the two time words stay zero, as the upper
    // half of a 64-bit value.
    put32(bytes, at.timeHigh, description.time.high);
    put32(bytes, at.timeLow, description.time.low);
    put32(bytes, at.fourCC, description.fourCC);
    // The video-loss byte, then the motion byte.
    bytes[at.videoLoss] = description.videoLoss ? 1 : 0;
    bytes[at.videoLoss + 1] = description.motion ? 1 : 0;
    // Counted from the frame's start and without the trailing size: 1000 bytes of data after a
    // 72-byte header give 1072.
    put32(bytes, at.endOffset, static_cast<uint32_t>(header) + dataSize);
    put32(bytes, at.dataOffset, static_cast<uint32_t>(header));
    std::copy(data.begin(), data.end(), bytes.begin() + static_cast<std::ptrdiff_t>(header));
    put32(bytes, bytes.size() - 4, dataSize);
    return bytes;
}

} // namespace emulator
