#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "ClipEncoder.h"
#include "EmulatorOptions.h"

namespace emulator {

// The cameras' video, encoded once at start: one second of frames per camera in the camera's codec, one
// group of pictures that starts with a key frame, played in a loop.
class CameraClips {
public:
    // False when a picture could not be encoded. Cameras missing from `codecs` are Motion-JPEG.
    bool encode(int cameras, const VideoFormat& format, const std::map<int, VideoCodec>& codecs);

    int cameras() const { return static_cast<int>(clips_.size()); }
    int framesPerClip() const { return framesPerClip_; }
    // Frame `index` (any count, it wraps) of camera 0 to cameras() - 1.
    const ClipFrame& frame(int camera, long long index) const;
    uint32_t fourCC(int camera) const { return clipOf(camera).fourCC; }
    // The sequence byte of frame `index`: predicted frames follow their key frame without a gap, so
    // frames count from the start of their clip; clips of key frames only count on from clip to clip.
    uint8_t sequence(int camera, long long index) const;

private:
    struct Clip {
        uint32_t fourCC = 0;
        bool keyFramesOnly = true;
        std::vector<ClipFrame> frames;
    };

    const Clip& clipOf(int camera) const { return clips_.at(static_cast<std::size_t>(camera)); }

    std::vector<Clip> clips_;
    int framesPerClip_ = 0;
};

} // namespace emulator
