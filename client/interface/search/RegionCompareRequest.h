#pragma once

#include <cstdint>

// One comparison of a picture's rectangle for RegionChangeDetector; x2 and y2 are exclusive.
struct RegionCompareRequest {
    // Two bytes per pixel (YUY2), the only mode.
    static constexpr int kModeYuy2 = 1;

    int mode = kModeYuy2;
    int width = 0;
    int height = 0;
    int x1 = 0;
    int y1 = 0;
    int x2 = 0;
    int y2 = 0;
    int sampling = 0;
    int pixelThreshold = 0;
    int percentage = 0;
    const uint8_t* picture = nullptr;
};
