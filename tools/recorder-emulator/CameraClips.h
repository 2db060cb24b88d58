#pragma once

#include <cstdint>
#include <vector>

#include "EmulatorOptions.h"

namespace emulator {

// The cameras' video, encoded once at start: one second of JPEG frames per camera, played in a loop.
class CameraClips {
public:
    // False when a picture could not be encoded.
    bool encode(int cameras, const VideoFormat& format);

    int cameras() const { return static_cast<int>(clips_.size()); }
    int framesPerClip() const { return framesPerClip_; }
    // Frame `index` (any count, it wraps) of camera 1 to cameras().
    const std::vector<uint8_t>& frame(int camera, long long index) const;

private:
    std::vector<std::vector<std::vector<uint8_t>>> clips_;
    int framesPerClip_ = 0;
};

} // namespace emulator
