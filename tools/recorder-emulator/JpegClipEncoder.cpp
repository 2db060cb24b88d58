/*
 * Turns a series of RGB pictures into a clip of independent JPEG frames, each marked as a key
 * frame.
 */
#include "JpegClipEncoder.h"

#include "FrameHeaderWriter.h"

namespace emulator {

uint32_t JpegClipEncoder::fourCC() const {
    return FrameHeaderWriter::fourCC("MJPG");
}

std::vector<ClipFrame> JpegClipEncoder::encode(const std::vector<std::vector<uint8_t>>& pictures) {
    std::vector<ClipFrame> clip;
    for (const auto& picture : pictures) {
        ClipFrame frame{encoder_.encode(picture, format_.width, format_.height), true};
        // One picture that fails to encode discards the whole clip, so frames and pictures always
        // match in number.
        if (frame.data.empty())
            return {};
        clip.push_back(std::move(frame));
    }
    return clip;
}

} // namespace emulator
