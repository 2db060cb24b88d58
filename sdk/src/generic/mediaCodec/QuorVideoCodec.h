#pragma once

#include <cstddef>
#include <cstdint>

namespace Quor {

// The video codec interface a stream packet owns; the base decodes nothing.
class QuorVideoCodec {
public:
    QuorVideoCodec() = default;
    QuorVideoCodec(const QuorVideoCodec&) = delete;
    QuorVideoCodec& operator=(const QuorVideoCodec&) = delete;
    virtual ~QuorVideoCodec() = default;

    // Creates a decoder instance for the FourCC; its handle, or null.
    virtual void* init(uint32_t fourCC, uint32_t outputFormat);
    // 0 when stored; 1 without an instance.
    virtual int setFrameInfo(int32_t width, int32_t height, uint8_t fullDecode, int32_t sideInfo,
                             uint16_t maskWidth, uint16_t maskHeight, uint16_t maskX, uint16_t maskY,
                             uint32_t outputFormat);
    virtual void close();
    // Decodes and copies the YUY2 picture into destination; 0, or 1 without a picture or when it does not
    // fit into capacity bytes.
    virtual int decodeInto(uint32_t fourCC, const uint8_t* data, int32_t length, uint8_t* destination,
                           size_t capacity, uint32_t outputFormat);
};

} // namespace Quor
