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
    if (markable(camera) && (videoLossSwitched_.load() >> camera & 1u) != 0)
        return (videoLossOn_.load() >> camera & 1u) != 0;
    const auto from = videoLossFrom_.find(camera);
    return from != videoLossFrom_.end() && sequence - firstSequence_ >= from->second;
}

bool LiveMarks::setVideoLoss(int camera, bool on) {
    if (!markable(camera))
        return false;
    const uint64_t bit = uint64_t{1} << camera;
    if (on)
        videoLossOn_.fetch_or(bit);
    else
        videoLossOn_.fetch_and(~bit);
    videoLossSwitched_.fetch_or(bit);
    return true;
}

bool LiveMarks::setPaused(int camera, bool on, long long sequence) {
    if (!markable(camera))
        return false;
    const std::lock_guard<std::mutex> guard(pausedMutex_);
    if (!on)
        pausedAt_.erase(camera);
    else
        pausedAt_.try_emplace(camera, sequence);
    return true;
}

long long LiveMarks::offeredSequence(int camera, long long current) const {
    const std::lock_guard<std::mutex> guard(pausedMutex_);
    const auto paused = pausedAt_.find(camera);
    return paused != pausedAt_.end() ? paused->second : current;
}

} // namespace emulator
