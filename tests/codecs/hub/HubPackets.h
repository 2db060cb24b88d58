#pragma once

#include "PuxCodec51.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Packets as cameras send them to the codec hub, and small drivers of the hub's exports.
namespace hubtest {

using Bytes = std::vector<uint8_t>;

uint32_t fourCC(const char (&text)[5]);
std::string fourCCText(uint32_t fourCC);
Bytes operator+(Bytes front, const Bytes& back);
void appendLe32(Bytes& bytes, uint32_t value);

// The extended header in front of a packet; `length` bytes in all (zero-padded beyond the fields), then the
// grid bitmap.
struct ExtendedHeader {
    uint32_t length = 28;
    uint8_t version = 0;
    uint16_t maskWidth = 0;
    uint16_t maskHeight = 0;
    uint16_t maskX = 0; // from version 3: the mask type
    uint16_t maskY = 0;
    uint8_t maskCode = 0;
    uint16_t gridColumns = 0;
    uint16_t gridRows = 0;
    uint32_t checksum = 0;
    uint32_t flags = 0;
    Bytes bitmap;

    Bytes bytes() const;
};

// 00 00 00 01 1F, length 8, seed, key.
Bytes h264KeyPrefix(uint32_t seed, uint32_t key);
// Seed, key.
Bytes mpeg4KeyPrefix(uint32_t seed, uint32_t key);

// A picture buffer's fill before decoding, so that untouched bytes show.
constexpr uint8_t untouched = 0xEE;

struct HubDecoding {
    int result;
    Bytes output; // the whole caller buffer after the call
};

// Decodes a copy of the packet into a buffer of `bufferSize` bytes filled with `untouched`.
HubDecoding decodeThroughHub(PuxCodecHandle* handle, Bytes packet, size_t bufferSize, uint32_t request = 0);

PuxCodecParam paramsOf(PuxCodecHandle* handle);
// Reads the parameters, lets `change` edit them and writes them back; the result of PUX_SetParam.
int changeParams(PuxCodecHandle* handle, const std::function<void(PuxCodecParam&)>& change);

} // namespace hubtest
