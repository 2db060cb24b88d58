#pragma once

#include "ClipEncoder.h"

namespace emulator {

// H.264 clips through libx264 ("H264"): an IDR picture with its parameter sets, then P pictures only
// (no B pictures, so every picture decodes as it arrives), as an Annex B byte stream.
class H264ClipEncoder final : public ClipEncoder {
public:
    static constexpr int kQuantiser = 24;

    explicit H264ClipEncoder(const VideoFormat& format) : format_(format) {}

    uint32_t fourCC() const override;
    std::vector<ClipFrame> encode(const std::vector<std::vector<uint8_t>>& pictures) override;

private:
    const VideoFormat format_;
};

} // namespace emulator
