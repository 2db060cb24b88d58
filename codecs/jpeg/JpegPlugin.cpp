#include "JpegPlugin.h"

#include <new>

#include "MaskBlanking.h"
#include "Yuy2Packer.h"

namespace Quor {

uint8_t* JpegPlugin::decodeFrame(const uint8_t* data, int32_t length, DecoderFrameInfo& info) {
    const bool eighthSize = info.flags & DECODE_EIGHTH_SIZE;
    const bool bottomUp = info.flags & DECODE_BOTTOM_UP;
    const int gridColumns = info.width;
    const int gridRows = info.height;

    if (decoder_.begin(data, length > 0 ? static_cast<size_t>(length) : 0, eighthSize) != 0) {
        info.status = decoder_.error();
        return nullptr;
    }
    const int width = decoder_.width();
    const int height = decoder_.height();
    info.width = width;
    info.height = height;
    if (!ensureOutput(static_cast<size_t>(width) * height * 2)) {
        info.status = DECODER_STATUS_NO_MEMORY;
        return nullptr;
    }
    info.status = writePicture(bottomUp);
    applyMasks(output_.get(), width, height, info, gridColumns, gridRows);
    return output_.get();
}

// The buffer is replaced only when a picture needs more room; a new one starts out zeroed.
bool JpegPlugin::ensureOutput(size_t bytes) {
    if (output_ && bytes <= outputSize_) {
        return true;
    }
    output_.reset();
    outputSize_ = 0;
    output_.reset(new (std::nothrow) uint8_t[bytes]());
    if (!output_) {
        return false;
    }
    outputSize_ = bytes;
    return true;
}

// Packs every row the decoder delivers; returns 0 after a complete picture, else the decoder's error.
int JpegPlugin::writePicture(bool bottomUp) {
    const int width = decoder_.width();
    const int height = decoder_.height();
    const size_t pitch = static_cast<size_t>(width) * 2;
    JpegRow row;
    for (int y = 0; y < height; ++y) {
        if (decoder_.decodeRow(row) != 0) {
            break;
        }
        const int destination = bottomUp ? height - 1 - y : y;
        packYuy2Row(output_.get() + destination * pitch, width, row);
    }
    return decoder_.error();
}

} // namespace Quor
