#pragma once

#include "DcxTypes.h"
#include "DecoderPlugin.h"

#include <cstdint>
#include <memory>

// The instance's YUY2 picture: a buffer that grows with the pictures and never shrinks, and the step from the
// core's 4:2:0 planes into it.
class Yuy2PictureOutput {
public:
    // Converts `picture` (width x height) into the buffer, which is made at least bufferWidth x bufferHeight
    // pixels. Returns the buffer with info's width, height and status set, or null with the status.
    uint8_t* deliver(const DcxFrame& picture, int32_t width, int32_t height, int32_t bufferWidth,
                     int32_t bufferHeight, DecoderFrameInfo& info);

private:
    bool reserve(int32_t width, int32_t height);
    void convert(const DcxFrame& picture, int32_t width, int32_t height, uint8_t flags);

    std::unique_ptr<uint8_t[]> buffer_;
    int32_t bufferWidth_ = 0;
    int32_t bufferHeight_ = 0;
};
