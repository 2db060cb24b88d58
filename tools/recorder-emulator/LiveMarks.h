#pragma once

#include <atomic>
#include <cstdint>
#include <map>

#include "EmulatorOptions.h"

namespace emulator {

// The marks of the cameras' live video frames: which cameras' frames carry the motion flag (a test switches
// it while the emulator runs) and from which second of the run on a camera's frames report video loss.
class LiveMarks {
public:
    explicit LiveMarks(const EmulatorOptions& options);

    bool motion(int camera) const;
    // False for a camera outside 0 to 63.
    bool setMotion(int camera, bool on);
    // Whether the frames of the camera's live segment `sequence` report video loss.
    bool videoLoss(int camera, long long sequence) const;

private:
    std::atomic<uint64_t> motion_{0};
    const std::map<int, int> videoLossFrom_;
    const long long firstSequence_;
};

} // namespace emulator
