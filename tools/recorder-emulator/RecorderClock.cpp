/*
 * Each call reads the system clock afresh and adds the offset to its whole seconds.
 */
#include "RecorderClock.h"

#include <chrono>

namespace emulator {

long long recorderSecondsNow(const EmulatorOptions& options) {
    const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
    return std::chrono::duration_cast<std::chrono::seconds>(sinceEpoch).count() + options.clockOffset;
}

} // namespace emulator
