#pragma once

#include "ClipEncoder.h"
#include "JpegEncoder.h"

namespace emulator {

// Motion-JPEG clips: every picture a JPEG key frame ("MJPG").
class JpegClipEncoder final : public ClipEncoder {
public:
    explicit JpegClipEncoder(const VideoFormat& format) : format_(format) {}

    uint32_t fourCC() const override;
    std::vector<ClipFrame> encode(const std::vector<std::vector<uint8_t>>& pictures) override;

private:
    const VideoFormat format_;
    JpegEncoder encoder_;
};

} // namespace emulator
