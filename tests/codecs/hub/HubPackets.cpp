/*
 * Builds packets byte by byte in little-endian order and wraps the hub's decode and parameter
 * calls for the tests. The prefix and header builders return bytes that a test puts in front of a
 * payload with operator+, and decodeThroughHub then passes the whole packet on.
 */
#include "HubPackets.h"

#include <algorithm>

namespace hubtest {

namespace {

void appendLe16(Bytes& bytes, uint16_t value) {
    bytes.push_back(uint8_t(value));
    bytes.push_back(uint8_t(value >> 8));
}

} // namespace

// The array type accepts exactly four characters and the closing zero. The first character lands
// in the lowest byte: "YUY2" gives 0x32595559.
uint32_t fourCC(const char (&text)[5]) {
    return uint32_t(uint8_t(text[0])) | uint32_t(uint8_t(text[1])) << 8 | uint32_t(uint8_t(text[2])) << 16 |
           uint32_t(uint8_t(text[3])) << 24;
}

std::string fourCCText(uint32_t value) {
    return {char(value), char(value >> 8), char(value >> 16), char(value >> 24)};
}

Bytes operator+(Bytes front, const Bytes& back) {
    front.insert(front.end(), back.begin(), back.end());
    return front;
}

void appendLe32(Bytes& bytes, uint32_t value) {
    appendLe16(bytes, uint16_t(value));
    appendLe16(bytes, uint16_t(value >> 16));
}

Bytes ExtendedHeader::bytes() const {
    Bytes header;
    appendLe32(header, length);
    header.push_back(version);
    header.push_back(0);
    for (uint16_t word : {maskWidth, maskHeight, maskX, maskY}) {
        appendLe16(header, word);
    }
    header.push_back(maskCode);
    header.push_back(0);
    appendLe16(header, gridColumns);
    appendLe16(header, gridRows);
    appendLe32(header, checksum);
    appendLe32(header, flags);
    // The fields take 28 bytes; a larger length adds zeros and a smaller one cuts the last fields
    // off.
    header.resize(length, 0);
    return header + bitmap;
}

Bytes h264KeyPrefix(uint32_t seed, uint32_t key) {
    // The 8 counts the seed and the key that follow.
    Bytes prefix{0x00, 0x00, 0x00, 0x01, 0x1F, 8};
    appendLe32(prefix, seed);
    appendLe32(prefix, key);
    return prefix;
}

Bytes mpeg4KeyPrefix(uint32_t seed, uint32_t key) {
    Bytes prefix;
    appendLe32(prefix, seed);
    appendLe32(prefix, key);
    return prefix;
}

HubDecoding decodeThroughHub(PuxCodecHandle* handle, Bytes packet, size_t bufferSize, uint32_t request) {
    HubDecoding decoding{0, Bytes(bufferSize, untouched)};
    int32_t length = int32_t(packet.size());
    decoding.result = PUX_DecodeFrame(handle, decoding.output.data(), packet.data(), &length, &request);
    return decoding;
}

PuxCodecParam paramsOf(PuxCodecHandle* handle) {
    PuxCodecParam param{};
    // PUX_GetParam refuses a block with a wrong size, so it is set before the call. On failure the
    // caller gets the otherwise zeroed block.
    param.size = sizeof param;
    PUX_GetParam(handle, &param);
    return param;
}

int changeParams(PuxCodecHandle* handle, const std::function<void(PuxCodecParam&)>& change) {
    PuxCodecParam param = paramsOf(handle);
    change(param);
    return PUX_SetParam(handle, &param);
}

} // namespace hubtest
