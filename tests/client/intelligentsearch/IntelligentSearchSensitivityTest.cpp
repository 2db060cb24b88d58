// The sensitivity table of the intelligent search, one level a case: the pixel threshold and the percentage
// the search puts into each comparison decide a hit exactly at their edges. On a picture of 80 x 40 the
// comparison examines 800 pixels (every second row, two of every four pixels) and allows 8 changed pixels
// per percent; a pixel counts as changed when its two bytes differ from the previous picture by more than
// twice the threshold.
#include <gtest/gtest.h>

#include <vector>

#include "ScriptedSearchFixture.h"

namespace intelligentsearchtest {
namespace {

constexpr uint16_t kLevelPictureWidth = 80;
constexpr uint16_t kLevelPictureHeight = 40;
constexpr int kChangedPixelsPerPercent = 8;

// A grey YUY2 picture whose first `changed` examined pixels are brighter by `difference`.
std::vector<uint8_t> levelPicture(int changed, int difference) {
    std::vector<uint8_t> bytes(size_t{kLevelPictureWidth} * kLevelPictureHeight * 2, 128);
    for (int y = 1; y < kLevelPictureHeight && changed > 0; y += 2) {
        for (int x = 0; x < kLevelPictureWidth && changed > 0; ++x) {
            if (x % 4 < 2) {
                const size_t luma =
                    (static_cast<size_t>(y) * kLevelPictureWidth + static_cast<size_t>(x)) * 2;
                bytes[luma] = static_cast<uint8_t>(128 + difference);
                --changed;
            }
        }
    }
    return bytes;
}

KyvFrameData levelFrame(uint32_t seconds, std::vector<uint8_t>& picture) {
    KyvFrameData header{};
    header.frameType = KYV_FRAME_TYPE_KEY;
    header.width = kLevelPictureWidth;
    header.height = kLevelPictureHeight;
    header.time = KyvTime{KYV_TIME_LINUX, seconds, 0};
    header.data = picture.data();
    return header;
}

struct Level {
    int sensitivity;
    int pixelThreshold;
    int percentage;
};

void PrintTo(const Level& level, std::ostream* out) {
    *out << "sensitivity " << level.sensitivity;
}

class IntelligentSearchSensitivity : public ScriptedSearchFixture,
                                     public ::testing::WithParamInterface<Level> {
protected:
    // A new search compares a grey picture with one whose examined pixels changed so; true when it took that
    // for a hit (it then seeks past the interval instead of asking for the next frame).
    bool hits(int changed, int difference) {
        IntelligentSearchCondition wanted = condition();
        wanted.sensitivity = GetParam().sensitivity;
        EXPECT_TRUE(search->startSearch(wanted));
        std::vector<uint8_t> grey = levelPicture(0, 0);
        std::vector<uint8_t> changedPicture = levelPicture(changed, difference);
        deliver(levelFrame(kRecordingStart, grey));
        deliver(levelFrame(kRecordingStart + 1, changedPicture));
        const int last = lastOption();
        EXPECT_TRUE(last == KYVOPT_RECORDED_MEDIA_PLAYBACK_SEEK ||
                    last == KYVOPT_RECORDED_MEDIA_PLAYBACK_NEXT);
        search->stopSearch();
        return last == KYVOPT_RECORDED_MEDIA_PLAYBACK_SEEK;
    }
};

TEST_P(IntelligentSearchSensitivity, ItsThresholdAndPercentageDecideAHitAtTheirEdges) {
    const Level level = GetParam();
    const int allowed = level.percentage * kChangedPixelsPerPercent;
    const int overThreshold = 2 * level.pixelThreshold + 1;
    EXPECT_TRUE(hits(allowed + 1, overThreshold))
        << "one pixel more than the percentage allows, each over the threshold";
    EXPECT_FALSE(hits(allowed + 1, overThreshold - 1)) << "the same pixels, each exactly at the threshold";
    EXPECT_FALSE(hits(allowed, overThreshold)) << "as many pixels as the percentage allows";
}

INSTANTIATE_TEST_SUITE_P(EveryLevel, IntelligentSearchSensitivity,
                         ::testing::Values(Level{1, 15, 3}, Level{2, 10, 3}, Level{3, 10, 1}, Level{4, 5, 1},
                                           Level{5, 0, 0}, Level{0, 10, 1}, Level{6, 10, 1}));

} // namespace
} // namespace intelligentsearchtest
