#include "VideoTrack.h"

namespace emulator {

std::string VideoTrack::frame(int camera, long long frameNumber) const {
    FrameDescription description;
    description.channel = static_cast<uint16_t>(camera);
    description.frameType = 16;
    description.width = static_cast<uint16_t>(format_.width);
    description.height = static_cast<uint16_t>(format_.height);
    description.sequence = static_cast<uint8_t>(frameNumber & 0xFF);
    description.time = ServerTime::now(serverOs_);
    description.fourCC = FrameHeaderWriter::fourCC("MJPG");
    return headers_.frame(description, clips_.frame(camera, frameNumber));
}

} // namespace emulator
