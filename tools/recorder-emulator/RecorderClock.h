#pragma once

#include "EmulatorOptions.h"

namespace emulator {

// The recorder's own clock in seconds since 1970: the system's, plus the offset of the local time the
// recorder is set to, so that a client in that zone finds the recording up to its own present.
long long recorderSecondsNow(const EmulatorOptions& options);

} // namespace emulator
