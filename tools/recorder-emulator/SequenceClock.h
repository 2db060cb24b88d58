#pragma once

#include <chrono>

namespace emulator {

// The live sequence number of the playlists: the first one when the emulator starts serving, one more
// for every second since.
class SequenceClock {
public:
    explicit SequenceClock(long long firstSequence) : firstSequence_(firstSequence) {}

    void start() { start_ = std::chrono::steady_clock::now(); }
    long long current() const;

private:
    const long long firstSequence_;
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

} // namespace emulator
