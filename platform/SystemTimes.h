#pragma once

#include <cstdint>

namespace platform {

// The machine's idle, kernel and user times since boot, summed over all processors, in 100 ns units, from
// the "cpu" line of a file in the form of /proc/stat: idle = idle + iowait; kernel = system + irq + softirq +
// idle + iowait (kernel time includes idle time); user = user + nice + steal. False when the file or the
// line cannot be read.
bool GetSystemTimes(uint64_t* idleTime, uint64_t* kernelTime, uint64_t* userTime,
                    const char* statPath = "/proc/stat");

} // namespace platform
