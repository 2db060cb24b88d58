#pragma once

#include <map>
#include <vector>

#include "ClipEncoder.h"
#include "EmulatorOptions.h"

namespace emulator {

// The recorded video of the moving-square cameras, encoded once at start: per camera one clip of a second for
// each slot of its square, all frames of a clip the same picture, so that only a move changes the picture.
class MovingSquareClips {
public:
    // False when a picture could not be encoded.
    bool encode(const std::map<int, MovingSquare>& squares, const VideoFormat& format,
                const std::map<int, VideoCodec>& codecs);

    bool covers(int camera) const { return clips_.count(camera) != 0; }
    // Frame `index` of the GOP of `second` of a covered camera.
    const ClipFrame& frame(int camera, long long second, int index) const;

    // Packed RGB of the camera's picture with the square in `slot`.
    static std::vector<uint8_t> paint(const MovingSquare& square, const VideoFormat& format, int slot);

private:
    struct Camera {
        MovingSquare square;
        // One clip per slot.
        std::vector<std::vector<ClipFrame>> clips;
    };

    std::map<int, Camera> clips_;
};

} // namespace emulator
