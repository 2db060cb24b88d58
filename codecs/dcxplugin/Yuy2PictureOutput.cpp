/*
 * Turns a decoded planar picture into a masked YUY2 picture in a buffer that is reused from call
 * to call. deliver makes room, converts, then masks, since converting afterwards would overwrite
 * the black areas. The returned pointer stays owned by this object, and the next deliver may
 * overwrite or free what it points to.
 */
#include "Yuy2PictureOutput.h"

#include "MaskBlanking.h"
#include "Yuv420ToYuy2.h"

#include <algorithm>
#include <new>

uint8_t* Yuy2PictureOutput::deliver(const DcxFrame& picture, int32_t width, int32_t height,
                                    int32_t bufferWidth, int32_t bufferHeight, DecoderFrameInfo& info) {
    if (width <= 0 || height <= 0 || !picture.data[0] || !picture.data[1] || !picture.data[2]) {
        info.status = DECODER_STATUS_FAILURE;
        return nullptr;
    }
    // The buffer may be larger than the picture, yet rows are packed at the picture's own width,
    // which the masks' default pitch matches.
    if (!reserve(std::max(width, bufferWidth), std::max(height, bufferHeight))) {
        info.status = DECODER_STATUS_NO_MEMORY;
        return nullptr;
    }
    convert(picture, width, height, info.flags);
    // Before the record's width and height are overwritten: with a grid mask they hold its columns and rows.
    Quor::applyMasks(buffer_.get(), width, height, info, info.width, info.height);
    info.width = width;
    info.height = height;
    info.status = DECODER_STATUS_OK;
    return buffer_.get();
}

bool Yuy2PictureOutput::reserve(int32_t width, int32_t height) {
    if (buffer_ && width <= bufferWidth_ && height <= bufferHeight_) {
        return true;
    }
    // Neither dimension shrinks: a 704x576 buffer asked for 720x480 becomes 720x576.
    width = std::max(width, bufferWidth_);
    height = std::max(height, bufferHeight_);
    // The old block goes first so that both are never held together. Zeroed sizes keep the record
    // true if the allocation fails.
    buffer_.reset();
    bufferWidth_ = 0;
    bufferHeight_ = 0;
    buffer_.reset(new (std::nothrow) uint8_t[size_t(width) * size_t(height) * 2]);
    if (!buffer_) {
        return false;
    }
    bufferWidth_ = width;
    bufferHeight_ = height;
    return true;
}

void Yuy2PictureOutput::convert(const DcxFrame& picture, int32_t width, int32_t height, uint8_t flags) {
    const Yuv420Planes planes{.y = picture.data[0],
                              .u = picture.data[1],
                              .v = picture.data[2],
                              .yStride = picture.linesize[0],
                              .uvStride = picture.linesize[1],
                              .width = width,
                              .height = height};
    if (flags & DECODE_FIELD_WEAVE) {
        weaveFieldsToYuy2(planes, buffer_.get());
    } else {
        yuv420ToYuy2(planes, buffer_.get());
    }
}
