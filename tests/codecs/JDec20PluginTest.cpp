// The JDec20 plug-in through its exports: YUY2 output, eighth size, bottom-up rows, damaged data,
// buffer reuse and masks.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>

#include "JpegFixtures.h"
#include "PluginInstance.h"

using namespace QuorTest;

namespace {

class JDec20 : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(plugin.loaded()) << plugin.loadError(); }

    PluginInstance plugin;
    DecoderFrameInfo info{};
};

struct Difference {
    int largest = 0;
    double mean = 0;
};

Difference compare(const Bytes& ours, const Bytes& theirs) {
    Difference difference;
    if (ours.size() != theirs.size() || ours.empty()) {
        difference.largest = 256;
        return difference;
    }
    int64_t total = 0;
    for (size_t i = 0; i < ours.size(); ++i) {
        const int d = std::abs(ours[i] - theirs[i]);
        difference.largest = std::max(difference.largest, d);
        total += d;
    }
    difference.mean = static_cast<double>(total) / ours.size();
    return difference;
}

Bytes rowsReversed(const Bytes& picture, int width, int height) {
    Bytes reversed(picture.size());
    const size_t pitch = static_cast<size_t>(width) * 2;
    for (int y = 0; y < height; ++y) {
        std::copy_n(picture.begin() + y * pitch, pitch, reversed.begin() + (height - 1 - y) * pitch);
    }
    return reversed;
}

struct OutputCase {
    const char* name;
    JpegRecipe recipe;
};

void PrintTo(const OutputCase& testCase, std::ostream* out) { *out << testCase.name; }

JpegRecipe with(JpegRecipe r, bool progressive, bool oneScanPerComponent) {
    r.progressive = progressive;
    r.oneScanPerComponent = oneScanPerComponent;
    return r;
}

const OutputCase kOutputCases[] = {
    {"Baseline420", picture(640, 480, 2, 2)},
    {"Baseline422", picture(640, 480, 2, 1)},
    {"Baseline444", picture(640, 480, 1, 1)},
    {"Progressive420", with(picture(320, 240, 2, 2), true, false)},
    {"OneScanPerComponent420", with(picture(320, 240, 2, 2), false, true)},
    {"OneScanPerComponent444", with(picture(320, 240, 1, 1), false, true)},
    {"OddSize420", picture(203, 141, 2, 2)},
    {"Baseline440", picture(320, 240, 1, 2)},
    {"OddWidth422", picture(201, 40, 2, 1)},
};

class JDec20Output : public JDec20, public testing::WithParamInterface<OutputCase> {};

} // namespace

// libjpeg's fast integer transform differs from ours only in rounding.
TEST_P(JDec20Output, MatchesLibjpegSamplesPackedToYuy2) {
    const Bytes jpeg = encodeJpeg(GetParam().recipe);
    const Bytes ours = plugin.decodeCopy(jpeg, 0, info);
    EXPECT_EQ(info.status, 0);
    EXPECT_EQ(info.width, GetParam().recipe.width);
    EXPECT_EQ(info.height, GetParam().recipe.height);
    const Difference difference = compare(ours, packReference(referenceDecode(jpeg)));
    EXPECT_LE(difference.largest, 2);
    EXPECT_LT(difference.mean, 0.05);
}

// Bottom-up output holds the same rows in reverse order, whatever the scan structure.
TEST_P(JDec20Output, BottomUpReversesTheRows) {
    const Bytes jpeg = encodeJpeg(GetParam().recipe);
    const Bytes topDown = plugin.decodeCopy(jpeg, 0, info);
    const Bytes bottomUp = plugin.decodeCopy(jpeg, DECODE_BOTTOM_UP, info);
    EXPECT_EQ(info.status, 0);
    EXPECT_EQ(bottomUp, rowsReversed(topDown, info.width, info.height));
}

INSTANTIATE_TEST_SUITE_P(Pictures, JDec20Output, testing::ValuesIn(kOutputCases),
                         [](const testing::TestParamInfo<OutputCase>& info) { return info.param.name; });

TEST_F(JDec20, GreyscaleGivesLumaWithNeutralChroma) {
    JpegRecipe recipe = picture(203, 141, 1, 1);
    recipe.components = 1;
    const Bytes jpeg = encodeJpeg(recipe);
    const Bytes ours = plugin.decodeCopy(jpeg, 0, info);
    EXPECT_EQ(info.status, 0);
    const Bytes expected = packReference(referenceDecode(jpeg));
    const Difference difference = compare(ours, expected);
    EXPECT_LE(difference.largest, 2);
    EXPECT_LT(difference.mean, 0.05);
    for (size_t i = 1; i < ours.size(); i += 2) {
        ASSERT_EQ(ours[i], 0x80) << "byte " << i;
    }
}

TEST_F(JDec20, EighthSizeReportsAnEighthRoundedUp) {
    struct {
        int width, height, expectedWidth, expectedHeight;
    } const cases[] = {{640, 480, 80, 60}, {100, 100, 13, 13}, {17, 9, 3, 2}};
    for (const auto& c : cases) {
        const Bytes out = plugin.decodeCopy(encodeJpeg(picture(c.width, c.height, 2, 2)), DECODE_EIGHTH_SIZE, info);
        EXPECT_EQ(info.status, 0) << c.width << "x" << c.height;
        EXPECT_EQ(info.width, c.expectedWidth) << c.width << "x" << c.height;
        EXPECT_EQ(info.height, c.expectedHeight) << c.width << "x" << c.height;
        EXPECT_EQ(out.size(), static_cast<size_t>(c.expectedWidth) * c.expectedHeight * 2);
    }
}

// DC 8 with a prescaled quantizer of 16: 128 / 32 + 128.
TEST_F(JDec20, DcOnlyBlockGivesSamplesOf132AtBothSizes) {
    for (uint8_t flags : {uint8_t{0}, uint8_t{DECODE_EIGHTH_SIZE}}) {
        const Bytes out = plugin.decodeCopy(dcOnlyPicture(), flags, info);
        EXPECT_EQ(info.status, 0);
        ASSERT_FALSE(out.empty());
        for (size_t i = 0; i < out.size(); i += 2) {
            ASSERT_EQ(out[i], 132) << "flags " << int(flags) << " byte " << i;
            ASSERT_EQ(out[i + 1], 0x80);
        }
    }
}

// At an eighth of the size only DC values count, and those are the same whatever the scan structure.
TEST_F(JDec20, EighthSizeIsTheSameForEveryScanStructure) {
    for (const JpegRecipe& baseline : {picture(203, 141, 2, 2), picture(96, 64, 1, 1)}) {
        const Bytes fromBaseline = plugin.decodeCopy(encodeJpeg(baseline), DECODE_EIGHTH_SIZE, info);
        EXPECT_FALSE(fromBaseline.empty());
        const Bytes fromProgressive =
            plugin.decodeCopy(encodeJpeg(with(baseline, true, false)), DECODE_EIGHTH_SIZE, info);
        EXPECT_EQ(info.status, 0);
        EXPECT_EQ(fromProgressive, fromBaseline);
        const Bytes fromOneScanPerComponent =
            plugin.decodeCopy(encodeJpeg(with(baseline, false, true)), DECODE_EIGHTH_SIZE, info);
        EXPECT_EQ(info.status, 0);
        EXPECT_EQ(fromOneScanPerComponent, fromBaseline);
    }
}

TEST_F(JDec20, EighthSizeFollowsTheDcTermsOfTheFullPicture) {
    const Bytes jpeg = encodeJpeg(picture(320, 240, 2, 2));
    const Bytes full = plugin.decodeCopy(jpeg, 0, info);
    const Bytes eighth = plugin.decodeCopy(jpeg, DECODE_EIGHTH_SIZE, info);
    ASSERT_EQ(info.width, 40);
    // Each eighth-size luma sample is its block's mean; the full picture's block mean is close to it.
    int largest = 0;
    for (int by = 0; by < 30; ++by) {
        for (int bx = 0; bx < 40; ++bx) {
            int sum = 0;
            for (int y = 0; y < 8; ++y) {
                for (int x = 0; x < 8; ++x) {
                    sum += full[((by * 8 + y) * 320 + bx * 8 + x) * 2];
                }
            }
            largest = std::max(largest, std::abs(sum / 64 - eighth[(by * 40 + bx) * 2]));
        }
    }
    EXPECT_LE(largest, 3);
}

TEST_F(JDec20, DamagedData) {
    const Bytes jpeg = encodeJpeg(picture(320, 240, 2, 2));
    const size_t scanStart = findMarker(jpeg, 0xDA) + 14;

    // The first half: the missing data reads as end-of-image filler and the picture completes.
    const Bytes half(jpeg.begin(), jpeg.begin() + jpeg.size() / 2);
    EXPECT_NE(plugin.decode(half, info = DecoderFrameInfo{}), nullptr);
    EXPECT_EQ(info.status, 0);

    // Entropy data overwritten half way with ones (FF 00 pairs) is corrupt: the picture comes back with
    // the error.
    Bytes corrupt = jpeg;
    for (size_t i = scanStart + (jpeg.size() - scanStart) / 2; i + 3 < jpeg.size(); i += 2) {
        corrupt[i] = 0xFF;
        corrupt[i + 1] = 0x00;
    }
    EXPECT_NE(plugin.decode(corrupt, info = DecoderFrameInfo{}), nullptr);
    EXPECT_EQ(info.status, -227);

    // Without SOI there is no picture.
    const Bytes noStart(jpeg.begin() + 2, jpeg.end());
    EXPECT_EQ(plugin.decode(noStart, info = DecoderFrameInfo{}), nullptr);
    EXPECT_EQ(info.status, -217);

    // The instance recovers: the next good picture decodes with status 0.
    EXPECT_NE(plugin.decode(jpeg, info = DecoderFrameInfo{}), nullptr);
    EXPECT_EQ(info.status, 0);
}

// A cut-off picture with restart markers finishes like one without: the end of the data stands in for
// the missing markers.
TEST_F(JDec20, CutOffPictureWithRestartMarkersCompletes) {
    JpegRecipe recipe = picture(160, 120, 2, 2);
    recipe.restartInterval = 2;
    const Bytes jpeg = encodeJpeg(recipe);
    const Bytes half(jpeg.begin(), jpeg.begin() + jpeg.size() / 2);
    EXPECT_NE(plugin.decode(half, info = DecoderFrameInfo{}), nullptr);
    EXPECT_EQ(info.status, 0);
    const Bytes endsEarly = concat({half, eoi()});
    EXPECT_NE(plugin.decode(endsEarly, info = DecoderFrameInfo{}), nullptr);
    EXPECT_EQ(info.status, 0);
}

// A progressive picture damaged in a late scan still shows what its earlier scans gave.
TEST_F(JDec20, ProgressivePictureFailingLateIsReturnedWithTheError) {
    JpegRecipe recipe = with(picture(160, 120, 2, 2), true, false);
    Bytes jpeg = encodeJpeg(recipe);
    size_t lastScan = 0;
    for (size_t at = findMarker(jpeg, 0xDA); at != kNotFound; at = findMarker(jpeg, 0xDA, at + 2)) {
        lastScan = at;
    }
    jpeg[lastScan + 4] = 9;  // a component count the scan header cannot have
    EXPECT_NE(plugin.decode(jpeg, info = DecoderFrameInfo{}), nullptr);
    EXPECT_EQ(info.status, -212);
}

TEST_F(JDec20, OutputBufferIsReusedUntilAPictureNeedsMore) {
    const uint8_t* large = plugin.decode(encodeJpeg(picture(320, 240, 2, 2)), info = DecoderFrameInfo{});
    const uint8_t* small = plugin.decode(encodeJpeg(picture(160, 120, 2, 2)), info = DecoderFrameInfo{});
    EXPECT_EQ(small, large);
    EXPECT_EQ(info.width, 160);
    const uint8_t* larger = plugin.decode(encodeJpeg(picture(400, 300, 2, 2)), info = DecoderFrameInfo{});
    ASSERT_NE(larger, nullptr);
    EXPECT_EQ(info.width, 400);
}

// A fresh buffer starts zeroed: a picture that fails before its first row shows no stale memory.
TEST_F(JDec20, NewBufferIsZeroFilled) {
    JpegRecipe recipe = picture(64, 32, 2, 2);
    recipe.restartInterval = 1;
    Bytes jpeg = encodeJpeg(recipe);
    const size_t restart = findMarker(jpeg, 0xD0);
    ASSERT_NE(restart, kNotFound);
    jpeg[restart + 1] = 0xD5;
    const uint8_t* out = plugin.decode(jpeg, info = DecoderFrameInfo{});
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(info.status, -228);
    EXPECT_TRUE(std::all_of(out, out + 64 * 32 * 2, [](uint8_t b) { return b == 0; }));
}

// Tables of one picture never help the next: a Motion-JPEG frame without DHT after a picture with
// optimised tables still decodes with the standard ones.
TEST_F(JDec20, TablesDoNotCarryOverBetweenPictures) {
    const Bytes frame = readFile(MJPEG_FRAME_PATH);
    const Bytes expected = packReference(referenceDecode(frame));
    JpegRecipe other = picture(176, 144, 2, 2);
    other.progressive = true;  // progressive pictures carry optimised tables
    plugin.decodeCopy(encodeJpeg(other), 0, info);
    const Bytes ours = plugin.decodeCopy(withoutHuffmanTables(frame), 0, info);
    EXPECT_EQ(info.status, 0);
    const Difference difference = compare(ours, expected);
    EXPECT_LE(difference.largest, 2);
    EXPECT_LT(difference.mean, 0.05);
}

TEST_F(JDec20, GridMaskUsesTheGridSizePassedInAndReportsThePictureSize) {
    const Bytes jpeg = encodeJpeg(picture(64, 32, 2, 2));
    const uint8_t bitmap[1] = {0x01};  // top-left cell of a 2 x 2 grid
    info = DecoderFrameInfo{};
    info.width = 2;
    info.height = 2;
    info.flags = DECODE_MASK_GRID;
    info.mask.gridBitmap = bitmap;
    const uint8_t* out = plugin.decode(jpeg, info);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(info.width, 64);
    EXPECT_EQ(info.height, 32);
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 64; ++x) {
            const uint8_t* pixel = out + (y * 64 + x) * 2;
            const bool inCell = x < 32 && y < 16;
            if (inCell) {
                ASSERT_TRUE(pixel[0] == 0x00 && pixel[1] == 0x80) << x << "," << y;
            } else {
                ASSERT_FALSE(pixel[0] == 0x00 && pixel[1] == 0x80) << x << "," << y;
            }
        }
    }
}

TEST_F(JDec20, RectangleMaskWinsOverTheGrid) {
    const Bytes jpeg = encodeJpeg(picture(64, 32, 2, 2));
    info = DecoderFrameInfo{};
    info.flags = DECODE_MASK_RECT | DECODE_MASK_GRID;
    info.maskWidth = 8;
    info.maskHeight = 4;
    info.mask.rect.maskX = 10;
    info.mask.rect.maskY = 6;
    const uint8_t* out = plugin.decode(jpeg, info);
    ASSERT_NE(out, nullptr);
    int black = 0;
    for (int i = 0; i < 64 * 32; ++i) {
        black += out[2 * i] == 0 && out[2 * i + 1] == 0x80;
    }
    EXPECT_EQ(black, 8 * 4);
    EXPECT_EQ(out[(6 * 64 + 10) * 2], 0);
    EXPECT_EQ(out[(9 * 64 + 17) * 2], 0);
}
