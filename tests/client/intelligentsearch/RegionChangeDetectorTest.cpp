// The rectangle comparison: what counts as change at each sensitivity, and which pictures are compared with
// which.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "interface/search/RegionChangeDetector.h"

namespace intelligentsearchtest {
namespace {

constexpr int kWidth = 16;
constexpr int kHeight = 8;

// Fills luma and chroma bytes alike, two for each pixel.
std::vector<uint8_t> plain(uint8_t value) {
    return std::vector<uint8_t>(kWidth * kHeight * 2, value);
}

// The defaults are the threshold and percentage of sensitivity 3. The request only points at the
// picture, which must live until detect() returns; x1 and y1 keep their defaults, the top left
// corner.
RegionCompareRequest whole(const std::vector<uint8_t>& picture, int threshold = 10, int percentage = 1) {
    RegionCompareRequest request;
    request.width = kWidth;
    request.height = kHeight;
    request.x2 = kWidth;
    request.y2 = kHeight;
    request.pixelThreshold = threshold;
    request.percentage = percentage;
    request.picture = picture.data();
    return request;
}

TEST(RegionChangeDetector, TheFirstPictureAndAnIdenticalOneNeverHit) {
    RegionChangeDetector detector;
    const std::vector<uint8_t> grey = plain(128);
    const std::vector<uint8_t> white = plain(235);
    // Threshold and percentage 0 are the strictest setting, so only the lack of a reference, and
    // then equality, can explain the two answers without a change.
    EXPECT_EQ(detector.detect(whole(white, 0, 0)), RegionChangeDetector::kNoChange) << "first";
    EXPECT_EQ(detector.detect(whole(white, 0, 0)), RegionChangeDetector::kNoChange) << "identical";
    EXPECT_EQ(detector.detect(whole(grey)), RegionChangeDetector::kChanged);
}

TEST(RegionChangeDetector, AtSensitivityFiveOneSampledPixelThatDiffersAtAllHits) {
    RegionChangeDetector detector;
    std::vector<uint8_t> picture = plain(128);
    // Only stores the reference. The detector has to keep its own copy, because the test goes on
    // to change this same buffer.
    detector.detect(whole(picture, 0, 0));
    // Row 1 (examined), pixel 4 (k mod 4 = 0): its luma byte.
    picture[(1 * kWidth + 4) * 2] = 129;
    // The difference of 1 is over twice the threshold 0, and one changed pixel is over the limit
    // of 0.
    EXPECT_EQ(detector.detect(whole(picture, 0, 0)), RegionChangeDetector::kChanged);
}

TEST(RegionChangeDetector, UnsampledPixelsAndEvenRowsAreNotLookedAt) {
    RegionChangeDetector detector;
    std::vector<uint8_t> picture = plain(128);
    detector.detect(whole(picture, 0, 0));
    picture[(1 * kWidth + 2) * 2] = 0;  // k mod 4 = 2
    picture[(1 * kWidth + 3) * 2] = 0;  // k mod 4 = 3
    picture[(2 * kWidth + 0) * 2] = 0;  // an even row
    // With both limits at 0, a look at any of the three altered pixels would have been a hit.
    EXPECT_EQ(detector.detect(whole(picture, 0, 0)), RegionChangeDetector::kNoChange);
}

TEST(RegionChangeDetector, ChangeUpToTheLimitDoesNotHit) {
    // 16 x 8 at 100 %: limit = 100 * 8 * 16 / 4 / 100 = 32, the number of sampled pixels.
    RegionChangeDetector detector;
    const std::vector<uint8_t> grey = plain(128);
    const std::vector<uint8_t> white = plain(235);
    detector.detect(whole(grey, 10, 100));
    // The four odd rows have 8 sampled pixels each, and all 32 change. That equals the limit, and
    // a hit needs more than the limit.
    EXPECT_EQ(detector.detect(whole(white, 10, 100)), RegionChangeDetector::kNoChange);
    // A difference of exactly twice the threshold is no change.
    RegionChangeDetector thresholds;
    const std::vector<uint8_t> dark = plain(100);
    thresholds.detect(whole(dark, 10, 0));
    std::vector<uint8_t> picture = plain(100);
    // The chroma byte stays the same, so the luma difference of 20 is the whole difference of the
    // pixel.
    picture[(1 * kWidth) * 2] = 120;
    EXPECT_EQ(thresholds.detect(whole(picture, 10, 0)), RegionChangeDetector::kNoChange);
    // The last comparison made the picture with 120 the reference, so the dark one is put back
    // first. Otherwise the next difference would be 1 instead of 21.
    thresholds.detect(whole(dark, 10, 0));
    picture[(1 * kWidth) * 2] = 121;
    EXPECT_EQ(thresholds.detect(whole(picture, 10, 0)), RegionChangeDetector::kChanged);
}

TEST(RegionChangeDetector, ARectangleWithoutPixelsAnswersTwoAndKeepsTheReference) {
    RegionChangeDetector detector;
    const std::vector<uint8_t> grey = plain(128);
    const std::vector<uint8_t> white = plain(235);
    detector.detect(whole(grey));
    RegionCompareRequest empty = whole(white);
    empty.x2 = empty.x1;
    EXPECT_EQ(detector.detect(empty), RegionChangeDetector::kEmptyRegion);
    // If the empty request had stored its white picture, grey would now count as changed.
    EXPECT_EQ(detector.detect(whole(grey)), RegionChangeDetector::kNoChange) << "compared with the grey one";
}

TEST(RegionChangeDetector, ANewRectangleSizeStartsAfreshTheSameSizeComparesWithTheLastPicture) {
    RegionChangeDetector detector;
    const std::vector<uint8_t> grey = plain(128);
    const std::vector<uint8_t> white = plain(235);
    detector.detect(whole(grey));
    RegionCompareRequest smaller = whole(white);
    // Leaves columns 4 to 15, a width of 12 instead of 16, so the kept grey picture can't serve as
    // a reference.
    smaller.x1 = 4;
    EXPECT_EQ(detector.detect(smaller), RegionChangeDetector::kNoChange) << "first of its size";
    // The same size at another place compares with what was kept.
    RegionCompareRequest moved = whole(grey);
    // Columns 0 to 11 are again 12 wide, so this grey rectangle is compared with the white one
    // kept from the other place, and the size alone decides.
    moved.x2 = kWidth - 4;
    EXPECT_EQ(detector.detect(moved), RegionChangeDetector::kChanged);
}

} // namespace
} // namespace intelligentsearchtest
