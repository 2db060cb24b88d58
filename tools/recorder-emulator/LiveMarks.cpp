#include "LiveMarks.h"

namespace emulator {

namespace {

constexpr int kMarkedCameras = 64;

bool markable(int camera) {
    return camera >= 0 && camera < kMarkedCameras;
}

} // namespace

LiveMarks::LiveMarks(const EmulatorOptions& options)
    : videoLossFrom_(options.videoLossFrom), firstSequence_(options.firstSequence) {
    for (int camera : options.motionCameras)
        setMotion(camera, true);
}

bool LiveMarks::motion(int camera) const {
    return markable(camera) && (motion_.load() >> camera & 1u) != 0;
}

bool LiveMarks::setMotion(int camera, bool on) {
    if (!markable(camera))
        return false;
    const uint64_t bit = uint64_t{1} << camera;
    if (on)
        motion_.fetch_or(bit);
    else
        motion_.fetch_and(~bit);
    return true;
}

bool LiveMarks::videoLoss(int camera, long long sequence) const {
    const auto from = videoLossFrom_.find(camera);
    return from != videoLossFrom_.end() && sequence - firstSequence_ >= from->second;
}

} // namespace emulator
