/*
 * Checks the YUY2 to BGR conversion three ways: against exact byte patterns, against the
 * floating-point colour equations, and against ffmpeg on a generated picture. The tests share one
 * helper that sizes the output at three bytes per pixel and can pre-fill it, so bytes the
 * conversion leaves alone become visible.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <vector>

#include "CapturedProgram.h"
#include "ScratchFolder.h"
#include "generic/mediaCodec/YuvToRgbTables.h"

using namespace Quor;

namespace {

std::vector<uint8_t> toBgr(int width, int height, const std::vector<uint8_t>& yuy2, uint8_t fill = 0) {
    std::vector<uint8_t> bgr(size_t(width) * height * 3, fill);
    convertYuy2ToBgr24(width, height, yuy2.data(), bgr.data());
    return bgr;
}

} // namespace

TEST(Yuy2ToBgr24, BlackPictureGivesZeroBytes) {
    std::vector<uint8_t> yuy2{16, 128, 16, 128, 16, 128, 16, 128};
    // The output starts as 0xAA, so the zeros must have been written by the conversion.
    EXPECT_EQ(toBgr(2, 2, yuy2, 0xAA), std::vector<uint8_t>(12, 0));
}

// Against the BT.601 limited-range equations, over the whole sample range including values outside it;
// the fixed-point conversion truncates, so it may lie up to a step below.
TEST(Yuy2ToBgr24, BytesAreBlueGreenRedOfBt601AndClamped) {
    // Extreme samples leave the byte range: y = 0 with neutral chroma gives 1.164 * -16 = -18.6,
    // which must become 0, and y = 255 gives 278.2, which must become 255.
    auto clamp = [](double value) { return std::min(255.0, std::max(0.0, value)); };
    // Steps of 15 hit both ends of the range exactly, since 255 = 17 * 15.
    for (int y = 0; y < 256; y += 15) {
        for (int u = 0; u < 256; u += 15) {
            for (int v = 0; v < 256; v += 15) {
                std::vector<uint8_t> bgr = toBgr(2, 1, {uint8_t(y), uint8_t(u), uint8_t(y), uint8_t(v)});
                double luma = 1.164 * (y - 16);
                double blue = clamp(luma + 2.017 * (u - 128));
                double green = clamp(luma - 0.813 * (v - 128) - 0.392 * (u - 128));
                double red = clamp(luma + 1.596 * (v - 128));
                for (int pixel = 0; pixel < 2; ++pixel) {
                    ASSERT_NEAR(bgr[pixel * 3 + 0], blue, 1.5) << y << " " << u << " " << v;
                    ASSERT_NEAR(bgr[pixel * 3 + 1], green, 1.5) << y << " " << u << " " << v;
                    ASSERT_NEAR(bgr[pixel * 3 + 2], red, 1.5) << y << " " << u << " " << v;
                }
            }
        }
    }
}

TEST(Yuy2ToBgr24, OddWidthLeavesTheLastPixelAndKeepsRowsAligned) {
    // Rows of 3 pixels are 6 bytes; the second row is white.
    std::vector<uint8_t> yuy2{16, 128, 16, 128, 16, 128, 255, 128, 255, 128, 255, 128};
    std::vector<uint8_t> bgr = toBgr(3, 2, yuy2, 0x55);
    // The third pixel of a row has no partner, so its three bytes keep the fill value. The second
    // row must still start at input byte 6 and output byte 9.
    std::vector<uint8_t> expected{0,   0,   0,   0,   0,   0,   0x55, 0x55, 0x55,
                                  255, 255, 255, 255, 255, 255, 0x55, 0x55, 0x55};
    EXPECT_EQ(bgr, expected);
}

TEST(Yuy2ToBgr24, MatchesFfmpegOnATestPicture) {
    using testsupport::CapturedProgram;
    std::optional<std::vector<uint8_t>> yuy2 =
        CapturedProgram::run({"ffmpeg", "-loglevel", "error", "-f", "lavfi", "-i", "testsrc=s=64x48",
                              "-frames:v", "1", "-pix_fmt", "yuyv422", "-f", "rawvideo", "-"});
    ASSERT_TRUE(yuy2.has_value());
    ASSERT_EQ(yuy2->size(), 64u * 48 * 2);
    testsupport::ScratchFolder folder;
    // ffmpeg converts the very bytes that toBgr gets, so a difference can only come from the
    // conversion itself.
    std::string input = folder.write("picture.yuy2", *yuy2);
    std::optional<std::vector<uint8_t>> reference =
        CapturedProgram::run({"ffmpeg", "-loglevel", "error", "-f", "rawvideo", "-pix_fmt", "yuyv422", "-s",
                              "64x48", "-i", input, "-pix_fmt", "bgr24", "-f", "rawvideo", "-"});
    ASSERT_TRUE(reference.has_value());
    ASSERT_EQ(reference->size(), 64u * 48 * 3);

    std::vector<uint8_t> bgr = toBgr(64, 48, *yuy2);
    int worst = 0;
    for (size_t i = 0; i < bgr.size(); ++i)
        worst = std::max(worst, std::abs(int(bgr[i]) - int((*reference)[i])));
    // The two converters round differently, so the largest difference of a single byte is limited
    // instead of demanding equality.
    EXPECT_LE(worst, 3);
}
