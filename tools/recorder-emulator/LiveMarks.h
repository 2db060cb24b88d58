#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>

#include "EmulatorOptions.h"

namespace emulator {

// The marks of the cameras' live video frames: which cameras' frames carry the motion flag (a test switches
// it while the emulator runs), from which second of the run on a camera's frames report video loss (until a
// test switches the loss off, or on for another camera), and which cameras' live streams a test has paused
// (their playlists stay at the segment of the pause).
class LiveMarks {
public:
    explicit LiveMarks(const EmulatorOptions& options);

    bool motion(int camera) const;
    // False for a camera outside 0 to 63.
    bool setMotion(int camera, bool on);
    // Whether the frames of the camera's live segment `sequence` report video loss.
    bool videoLoss(int camera, long long sequence) const;
    // From now on the camera's frames report video loss (on) or not, whatever its option said; false for a
    // camera outside 0 to 63.
    bool setVideoLoss(int camera, bool on);
    // Pauses the camera's live stream at the sequence, or lets it go on; false for a camera outside 0 to 63.
    bool setPaused(int camera, bool on, long long sequence);
    // The last sequence the camera's live stream offers: `current`, or the one it was paused at.
    long long offeredSequence(int camera, long long current) const;

private:
    std::atomic<uint64_t> motion_{0};
    const std::map<int, int> videoLossFrom_;
    // A camera whose bit is set in the first follows its bit in the second.
    std::atomic<uint64_t> videoLossSwitched_{0};
    std::atomic<uint64_t> videoLossOn_{0};
    const long long firstSequence_;
    mutable std::mutex pausedMutex_;
    std::map<int, long long> pausedAt_;
};

} // namespace emulator
