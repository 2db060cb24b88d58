#pragma once

#include <string>

namespace emulator {

// One part of a segment: its type ("Content-type") and its payload, a frame as the recorder sends it
// (header, data, trailer).
struct MediaPart {
    const char* type;
    std::string payload;
};

// One kind of a camera's live media as its segments carry it: how many frames one segment (one second)
// holds, and each frame as a part.
class MediaTrack {
public:
    virtual ~MediaTrack() = default;

    // The type of the segment's closing part.
    virtual const char* partType() const = 0;
    virtual int framesPerSegment() const = 0;
    // The frame with this running number of the camera (numbers count on across segments).
    virtual MediaPart frame(int camera, long long frameNumber) const = 0;
};

} // namespace emulator
