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

private:
    bool ensureOutput(size_t bytes);
    int writePicture(bool bottomUp);

    JpegDecoder decoder_;
    std::unique_ptr<uint8_t[]> output_;
    size_t outputSize_ = 0;
};

} // namespace Quor
