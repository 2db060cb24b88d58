/*
 * Holds per-camera switches that can change while frames and playlists are being produced. Motion
 * and video loss are bits in atomic 64-bit words, one bit per camera, while pauses sit in a map
 * behind a mutex. A video loss switched at run time takes precedence over the start second from
 * the options.
 */
#include "LiveMarks.h"

namespace emulator {

namespace {

constexpr int kMarkedCameras = 64;

bool markable(int camera) {
    return camera >= 0 && camera < kMarkedCameras;
}

bool markedIn(const std::atomic<uint64_t>& marks, int camera) {
    // The range check must come first, since shifting a 64-bit value by a negative count or by 64
    // and more is undefined.
    return markable(camera) && (marks.load() >> camera & 1u) != 0;
}

void mark(std::atomic<uint64_t>& marks, int camera, bool on) {
    const uint64_t bit = uint64_t{1} << camera;
    if (on)
        marks.fetch_or(bit);
    else
        marks.fetch_and(~bit);
}

} // namespace

LiveMarks::LiveMarks(const EmulatorOptions& options)
    : videoLossFrom_(options.videoLossFrom), firstSequence_(options.firstSequence) {
    for (int camera : options.motionCameras)
        setMotion(camera, true);
}

bool LiveMarks::motion(int camera) const {
    return markedIn(motion_, camera);
}

bool LiveMarks::setMotion(int camera, bool on) {
    if (!markable(camera))
        return false;
    mark(motion_, camera, on);
    return true;
}

bool LiveMarks::videoLoss(int camera, long long sequence) const {
    if (markedIn(videoLossSwitched_, camera))
        return markedIn(videoLossOn_, camera);
    const auto from = videoLossFrom_.find(camera);
    // With a first sequence of 100 and a start second of 5, loss is reported from sequence 105 on.
    return from != videoLossFrom_.end() && sequence - firstSequence_ >= from->second;
}

bool LiveMarks::setVideoLoss(int camera, bool on) {
    if (!markable(camera))
        return false;
    // The value is set before the switched bit, so a reader that sees the switch also sees the
    // value meant for it.
    mark(videoLossOn_, camera, on);
    mark(videoLossSwitched_, camera, true);
    return true;
}

bool LiveMarks::setPaused(int camera, bool on, long long sequence) {
    if (!markable(camera))
        return false;
    const std::lock_guard<std::mutex> guard(pausedMutex_);
    // A second pause keeps the first position: paused at 10 and again at 12, the stream stays at
    // 10 until it is resumed.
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
