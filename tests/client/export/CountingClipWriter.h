#pragma once

#include <atomic>

#include "export/ClipWriterFunctions.h"

namespace exporttest {

// Stand-ins of the clip writer library's five calls that only count; createAVI answers as told. One set of
// counters for the process, reset by each test that uses them.
struct CountingClipWriter {
    static inline std::atomic<int> newObjects{0};
    static inline std::atomic<int> creates{0};
    static inline std::atomic<int> frames{0};
    static inline std::atomic<int> audioFrames{0};
    static inline std::atomic<int> deletes{0};
    static inline std::atomic<int> lastFrameRate{-1};
    static inline std::atomic<bool> createSucceeds{true};

    static void reset(bool createAnswer) {
        newObjects = creates = frames = audioFrames = deletes = 0;
        lastFrameRate = -1;
        createSucceeds = createAnswer;
    }

    static ClipWriterFunctions functions() {
        return ClipWriterFunctions{
            [] { return ++newObjects, true; },
            [](unsigned short*, int, int, int, int, int, int) { return ++creates, createSucceeds.load(); },
            [](unsigned char*) { return ++frames, true; },
            [](unsigned char*, int) { return ++audioFrames, true; },
            [](int frameRate) { return ++deletes, lastFrameRate = frameRate, true; }};
    }
};

} // namespace exporttest
