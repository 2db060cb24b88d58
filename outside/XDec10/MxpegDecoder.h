#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "DecoderPlugin.h"

struct AVCodecContext;
struct AVPacket;
struct AVFrame;

namespace xdec {

// One decoder instance: libavcodec's MxPEG decoder, whose key frames are JPEG pictures and whose other
// frames update the blocks a bitmask names, and the YUY2 picture it owns.
class MxpegDecoder {
public:
    // Null with the record's status set when the decoder cannot be created.
    static MxpegDecoder* create(DecoderInitInfo* info);
    MxpegDecoder(const MxpegDecoder&) = delete;
    MxpegDecoder& operator=(const MxpegDecoder&) = delete;
    ~MxpegDecoder();

    // The YUY2 picture, or null; writes the record's status, width and height.
    uint8_t* decode(const uint8_t* data, int32_t length, DecoderFrameInfo& info);

private:
    MxpegDecoder() = default;
    bool receivePicture(const uint8_t* data, int32_t length);
    void reservePicture(size_t size);

    AVCodecContext* context_ = nullptr;
    AVPacket* packet_ = nullptr;
    AVFrame* frame_ = nullptr;
    std::vector<uint8_t> paddedInput_;
    std::vector<uint8_t> picture_;
};

} // namespace xdec
