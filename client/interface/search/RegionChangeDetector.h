#pragma once

#include <cstdint>
#include <vector>

#include "interface/search/RegionCompareRequest.h"

// Finds change inside a rectangle of YUY2 pictures: each examined picture's rectangle is compared with the
// one kept from the previous examined picture, then kept in its place. About a quarter of the rectangle is
// looked at (every second row, two of every four pixels). Owned by one search; one thread at a time.
class RegionChangeDetector {
public:
    static constexpr int kNoChange = 0;
    static constexpr int kChanged = 1;
    static constexpr int kEmptyRegion = 2;

    // kChanged when more sampled pixels changed than the request's percentage allows, kNoChange otherwise
    // (always for the first picture of a rectangle size), kEmptyRegion for a rectangle without pixels.
    int detect(const RegionCompareRequest& request);
    // Frees the kept rectangle; the next picture starts afresh.
    void reset();

private:
    // Resizes the kept rectangle to the new size, zeroed, and forgets the reference.
    void prepare(int regionWidth, int regionHeight);
    // The sampled pixels of a rectangle row whose two bytes differ from the kept row's by more than twice
    // the threshold.
    static int changedPixels(const uint8_t* row, const uint8_t* kept, int regionWidth, int pixelThreshold);

    static constexpr int kBytesPerPixel = 2;

    int regionWidth = 0;
    int regionHeight = 0;
    std::vector<uint8_t> reference;
    bool hasReference = false;
};
