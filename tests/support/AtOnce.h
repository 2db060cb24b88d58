#pragma once

#include <chrono>

namespace testsupport {

// The bound of a call that must return at once rather than wait for a time-out (the device time-out is a
// second): far below that, yet room for a loaded machine that puts the caller aside for a while.
inline constexpr std::chrono::milliseconds kAtOnce{500};

} // namespace testsupport
