/*
 * Paints and encodes a short clip for each camera and then hands out its frames by a running
 * index. encode() has to succeed before the other methods are used, since they rely on its clips
 * and on the clip length it sets. That length is shared by all cameras, while the codec may
 * differ.
 */
#include "CameraClips.h"

#include <algorithm>

#include "TestPattern.h"

namespace emulator {

bool CameraClips::encode(int cameras, const VideoFormat& format, const std::map<int, VideoCodec>& codecs) {
    // As many frames as are played in a second, so a clip lasts one second.
    framesPerClip_ = format.framesPerSecond;
    clips_.assign(static_cast<std::size_t>(cameras), {});
    for (int camera = 0; camera < cameras; ++camera) {
        const auto codec = codecs.find(camera);
        auto encoder = ClipEncoder::create(codec == codecs.end() ? VideoCodec::Mjpeg : codec->second, format);
        std::vector<std::vector<uint8_t>> pictures;
        for (int frame = 0; frame < framesPerClip_; ++frame)
            pictures.push_back(TestPattern::paint(format.width, format.height, camera, frame));
        Clip& clip = clips_[static_cast<std::size_t>(camera)];
        clip.fourCC = encoder->fourCC();
        clip.frames = encoder->encode(pictures);
        // frame() indexes up to framesPerClip_ - 1, so an encoder that returns another number of
        // frames counts as failed. The clips made until then stay in place.
        if (clip.frames.size() != static_cast<std::size_t>(framesPerClip_))
            return false;
        clip.keyFramesOnly = std::all_of(clip.frames.begin(), clip.frames.end(),
                                         [](const ClipFrame& frame) { return frame.key; });
    }
    return true;
}

const ClipFrame& CameraClips::frame(int camera, long long index) const {
    // With 25 frames per clip, index 60 gives frame 10. The index must not be negative.
    return clipOf(camera).frames[static_cast<std::size_t>(index % framesPerClip_)];
}

uint8_t CameraClips::sequence(int camera, long long index) const {
    // At 25 frames per clip, index 30 gives 30 for a clip of key frames only and 5 for one with
    // predicted frames. The byte wraps, so 256 becomes 0.
    const long long count = clipOf(camera).keyFramesOnly ? index : index % framesPerClip_;
    return static_cast<uint8_t>(count & 0xFF);
}

} // namespace emulator
