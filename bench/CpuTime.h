#pragma once

#include <sys/resource.h>

#include <ctime>

// CPU time for the benchmarks' per-frame and per-page costs.
namespace benchcpu {

// User and system time of all threads of the process, in seconds.
inline double processCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Context switches of all threads of the process: waits (voluntary) and preemptions (involuntary).
struct ContextSwitches {
    long voluntary = 0;
    long involuntary = 0;
};

inline ContextSwitches processContextSwitches() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return {usage.ru_nvcsw, usage.ru_nivcsw};
}

// CPU time of the calling thread, in seconds.
inline double threadCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

} // namespace benchcpu
