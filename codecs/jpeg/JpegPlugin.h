#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "DecoderPlugin.h"
#include "JpegDecoder.h"

namespace Quor {

// One instance of the JPEG plug-in: the decoder and the YUY2 picture it delivers.
class JpegPlugin {
public:
    // Decodes one picture into the instance's YUY2 buffer and returns it, or null when the headers are
    // unreadable or no buffer could be had. Writes status, width and height into info; applies the masks.
    uint8_t* decodeFrame(const uint8_t* data, int32_t length, DecoderFrameInfo& info);
    // The same picture written into the caller's buffer, rows `stride` bytes apart (0: packed): OK when a
    // picture was written, NO_PICTURE, or BUFFER_TOO_SMALL before anything is written.
    int decodeFrameInto(const uint8_t* data, int32_t length, DecoderFrameInfo& info, uint8_t* output,
                        uint32_t capacity, int32_t stride);

private:
    bool beginPicture(const uint8_t* data, int32_t length, DecoderFrameInfo& info);
    bool ensureOutput(size_t bytes);
    // The rows written; the decoder's error tells whether the picture ended early.
    int writePicture(uint8_t* output, size_t pitch, bool bottomUp);

    JpegDecoder decoder_;
    std::unique_ptr<uint8_t[]> output_;
    size_t outputSize_ = 0;
};

} // namespace Quor
