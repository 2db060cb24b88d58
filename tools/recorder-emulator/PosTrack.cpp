/*
 * Builds point-of-sale frames whose text follows from the camera and frame number alone, while the
 * frame time comes from the clock.
 */
#include "PosTrack.h"

#include <vector>

namespace emulator {

namespace {

const char* const kItems[] = {"COFFEE", "TEA", "BAGEL", "WATER", "SANDWICH", "SOUP"};

} // namespace

std::string PosTrack::line(int camera, long long frameNumber) {
    // Frame 8 gives 8 % 6 = 2, so BAGEL at 4.50. The frame number must not be negative, or the
    // index would leave the array.
    const auto item = static_cast<std::size_t>(frameNumber % static_cast<long long>(std::size(kItems)));
    return "REGISTER " + std::to_string(camera) + " RECEIPT " + std::to_string(frameNumber) + " 1 x " +
           kItems[item] + " " + std::to_string(2 + item) + ".50\r\n";
}

MediaPart PosTrack::frame(int camera, long long frameNumber) const {
    FrameDescription description;
    description.channel = static_cast<uint16_t>(camera);
    description.frameType = 128;
    // Wraps after 255: frame 256 has sequence 0.
    description.sequence = static_cast<uint8_t>(frameNumber & 0xFF);
    description.time = ServerTime::now(serverOs_);
    const std::string text = line(camera, frameNumber);
    return {partType(), headers_.frame(description, std::vector<uint8_t>(text.begin(), text.end()))};
}

} // namespace emulator
