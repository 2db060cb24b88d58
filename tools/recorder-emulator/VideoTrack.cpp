#include "VideoTrack.h"

namespace emulator {

MediaPart VideoTrack::frame(int camera, long long frameNumber) const {
    const ClipFrame& frame = clips_.frame(camera, frameNumber);
    FrameDescription description;
    description.channel = static_cast<uint16_t>(camera);
    description.videoLoss = marks_.videoLoss(camera, frameNumber / format_.framesPerSecond);
    description.motion = marks_.motion(camera);
    // A camera that has lost its signal goes on sending key and P frames, with the video-loss byte set.
    description.frameType = frame.key ? 16 : 32;
    description.width = static_cast<uint16_t>(format_.width);
    description.height = static_cast<uint16_t>(format_.height);
    description.sequence = clips_.sequence(camera, frameNumber);
    description.time = ServerTime::now(serverOs_);
    description.fourCC = clips_.fourCC(camera);
    return {frame.key ? "Video/I" : "Video/P", headers_.frame(description, frame.data)};
}

} // namespace emulator
