#pragma once

#include <cstdint>

namespace platform {

// Milliseconds of a monotonic clock; wraps like the 32-bit multimedia timer it replaces.
uint32_t millisecondsNow();

} // namespace platform
