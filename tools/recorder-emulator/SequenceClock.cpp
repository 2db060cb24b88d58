/*
 * Turns steady time since the start into a sequence number, dropping the unfinished second.
 */
#include "SequenceClock.h"

namespace emulator {

long long SequenceClock::current() const {
    const auto elapsed = std::chrono::steady_clock::now() - start_;
    return firstSequence_ + std::chrono::duration_cast<std::chrono::seconds>(elapsed).count();
}

} // namespace emulator
