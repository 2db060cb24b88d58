#pragma once

#include <string>

namespace emulator {

// One kind of a camera's live media as its segments carry it: the part type of its frames, how many
// frames one segment (one second) holds, and each frame as the recorder sends it (header, data, trailer).
class MediaTrack {
public:
    virtual ~MediaTrack() = default;

    virtual const char* partType() const = 0;
    virtual int framesPerSegment() const = 0;
    // The frame with this running number of the camera (numbers count on across segments).
    virtual std::string frame(int camera, long long frameNumber) const = 0;
};

} // namespace emulator
