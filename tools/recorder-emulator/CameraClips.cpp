#include "CameraClips.h"

#include "JpegEncoder.h"
#include "TestPattern.h"

namespace emulator {

bool CameraClips::encode(int cameras, const VideoFormat& format) {
    JpegEncoder encoder;
    framesPerClip_ = format.framesPerSecond;
    clips_.assign(static_cast<std::size_t>(cameras), {});
    for (int camera = 1; camera <= cameras; ++camera)
        for (int frame = 0; frame < framesPerClip_; ++frame) {
            auto picture = encoder.encode(TestPattern::paint(format.width, format.height, camera, frame),
                                          format.width, format.height);
            if (picture.empty())
                return false;
            clips_[static_cast<std::size_t>(camera - 1)].push_back(std::move(picture));
        }
    return true;
}

const std::vector<uint8_t>& CameraClips::frame(int camera, long long index) const {
    const auto& clip = clips_.at(static_cast<std::size_t>(camera - 1));
    return clip[static_cast<std::size_t>(index % framesPerClip_)];
}

} // namespace emulator
