#pragma once

#include "ClipEncoder.h"

namespace emulator {

// MPEG-4 Part 2 clips through libavcodec's encoder ("XVID", as MPEG-4 cameras name it): an I picture
// that carries the stream headers, then P pictures only.
class Mpeg4ClipEncoder final : public ClipEncoder {
public:
    static constexpr int kQuantiser = 4;

    explicit Mpeg4ClipEncoder(const VideoFormat& format) : format_(format) {}

    uint32_t fourCC() const override;
    std::vector<ClipFrame> encode(const std::vector<std::vector<uint8_t>>& pictures) override;

private:
    const VideoFormat format_;
};

} // namespace emulator
