#pragma once

#include <cstdint>

// The facade's mode that shows the wait cursor while the command runs.
constexpr int kModeWithWaitCursor = 0;
// The record count of a command about one camera.
constexpr int kOneRecord = 1;

// A pointer passed as a command's integer argument.
inline intptr_t address(const void* pointer) {
    return reinterpret_cast<intptr_t>(pointer);
}
