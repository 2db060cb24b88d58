#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "EmulatorOptions.h"

namespace emulator {

// One coded picture of a clip.
struct ClipFrame {
    std::vector<uint8_t> data;
    bool key = true;
};

// Codes a camera's clip, one group of pictures that starts with a key frame, so that the clip can be
// played in a loop and a viewer joining at its start decodes at once.
class ClipEncoder {
public:
    virtual ~ClipEncoder() = default;

    // The FourCC that the frame headers give the coded data.
    virtual uint32_t fourCC() const = 0;
    // The clip of these pictures (packed RGB of the format's size), in order; empty when coding failed.
    virtual std::vector<ClipFrame> encode(const std::vector<std::vector<uint8_t>>& pictures) = 0;

    static std::unique_ptr<ClipEncoder> create(VideoCodec codec, const VideoFormat& format);
};

} // namespace emulator
