/*
 * Counts changed samples between a rectangle and its kept copy, then compares the count with a
 * limit derived from the rectangle's area. The copy is replaced at each call, so change is
 * measured from one examined picture to the next.
 */
#include "interface/search/RegionChangeDetector.h"

#include <cstdlib>
#include <cstring>

int RegionChangeDetector::detect(const RegionCompareRequest& request) {
    const int width = request.x2 - request.x1;
    const int height = request.y2 - request.y1;
    if (width <= 0 || height <= 0) {
        return kEmptyRegion;
    }
    if (width != regionWidth || height != regionHeight) {
        prepare(width, height);
    }
    // The two halvings match the sampling: 100 by 80 pixels at 10 percent give 200, a tenth of the
    // 2000 samples, and the 201st change counts as motion.
    const int limit = request.percentage * height * width / 2 / 2 / 100;
    int changed = 0;
    const long pictureRowBytes = static_cast<long>(request.width) * kBytesPerPixel;
    const size_t regionRowBytes = static_cast<size_t>(width) * kBytesPerPixel;
    for (int row = 0; row < height; ++row) {
        const uint8_t* source =
            request.picture + (request.y1 + row) * pictureRowBytes + static_cast<long>(request.x1) * kBytesPerPixel;
        uint8_t* kept = reference.data() + static_cast<size_t>(row) * regionRowBytes;
        // Counting stops once the limit is passed, but the copying below goes on, as the next call
        // needs the whole rectangle.
        if (hasReference && changed <= limit && row % 2 == 1) {
            changed += changedPixels(source, kept, width, request.pixelThreshold);
        }
        std::memcpy(kept, source, regionRowBytes);
    }
    hasReference = true;
    return changed > limit ? kChanged : kNoChange;
}

void RegionChangeDetector::reset() {
    reference.clear();
    reference.shrink_to_fit();
    regionWidth = 0;
    regionHeight = 0;
    hasReference = false;
}

void RegionChangeDetector::prepare(int width, int height) {
    reference.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * kBytesPerPixel, 0);
    regionWidth = width;
    regionHeight = height;
    hasReference = false;
}

int RegionChangeDetector::changedPixels(const uint8_t* row, const uint8_t* kept, int width, int pixelThreshold) {
    int changed = 0;
    for (int pixel = 0; pixel < width; ++pixel) {
        if (pixel % 4 > 1) {
            continue;
        }
        const int at = pixel * kBytesPerPixel;
        // Both bytes count together: at threshold 10, differences of 12 and 9 make 21, above 20,
        // so the pixel has changed.
        const int difference = std::abs(row[at] - kept[at]) + std::abs(row[at + 1] - kept[at + 1]);
        changed += difference > 2 * pixelThreshold ? 1 : 0;
    }
    return changed;
}
