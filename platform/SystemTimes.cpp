/*
 * Reads the processor counters at the start of a /proc/stat style file and turns them into idle,
 * kernel and user totals. One helper parses the line, another converts clock ticks to 100 ns
 * units, and the public function groups the counters.
 */
#include "SystemTimes.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>

namespace platform {

namespace {

// The ten counters of the "cpu" line, in clock ticks; older kernels give fewer (the rest stay 0).
struct CpuLine {
    unsigned long long user, nice, system, idle, iowait, irq, softirq, steal, guest, guestNice;
};

bool readCpuLine(const char* path, CpuLine* line) {
    FILE* file = std::fopen(path, "re");
    if (file == nullptr) {
        return false;
    }
    *line = CpuLine{};
    const int fields = std::fscanf(file, "cpu %llu %llu %llu %llu %llu %llu %llu %llu %llu %llu", &line->user,
                                   &line->nice, &line->system, &line->idle, &line->iowait, &line->irq,
                                   &line->softirq, &line->steal, &line->guest, &line->guestNice);
    std::fclose(file);
    // Four fields reach as far as idle, the least from which the three totals can be formed.
    return fields >= 4;
}

uint64_t ticksTo100ns(unsigned long long ticks) {
    // Asked once and kept. At 100 ticks per second a tick is 10000000 / 100 = 100000 units, so 250
    // ticks give 25000000, or 2.5 seconds.
    static const long ticksPerSecond = sysconf(_SC_CLK_TCK);
    return ticks * (10000000ULL / static_cast<uint64_t>(ticksPerSecond > 0 ? ticksPerSecond : 100));
}

} // namespace

bool GetSystemTimes(uint64_t* idleTime, uint64_t* kernelTime, uint64_t* userTime, const char* statPath) {
    CpuLine line;
    if (statPath == nullptr || !readCpuLine(statPath, &line)) {
        return false;
    }
    // The guest counters are left out of the sums because the kernel already counts them within
    // user and nice.
    const unsigned long long idle = line.idle + line.iowait;
    if (idleTime != nullptr) {
        *idleTime = ticksTo100ns(idle);
    }
    if (kernelTime != nullptr) {
        *kernelTime = ticksTo100ns(line.system + line.irq + line.softirq + idle);
    }
    if (userTime != nullptr) {
        *userTime = ticksTo100ns(line.user + line.nice + line.steal);
    }
    return true;
}

} // namespace platform
