// The two YUY2 converters: the fixed-point colours, the clamp per channel, the layouts, and both outputs
// against ffmpeg's own conversion and BMP reader on the same picture.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "CapturedProgram.h"
#include "ScratchFolder.h"
#include "interface/search/Yuy2Converters.h"

namespace intelligentsearchtest {
namespace {

using Rgb = std::array<int, 3>;

// One YUV input, and the red, green and blue that both converters must give for it.
struct ColourCase {
    uint8_t y;
    uint8_t u;
    uint8_t v;
    Rgb rgb;
};

class ConverterColour : public ::testing::TestWithParam<ColourCase> {};

// One pair of two equal pixels.
std::vector<uint8_t> pairOf(const ColourCase& colour) {
    // YUY2 stores two pixels in four bytes, in the order Y0, U, Y1, V: each pixel has its own luma
    // and both share one U and one V.
    return {colour.y, colour.u, colour.y, colour.v};
}

TEST_P(ConverterColour, BothConvertersGiveTheColour) {
    const ColourCase& colour = GetParam();
    const std::vector<uint8_t> source = pairOf(colour);

    // The fill of 0xAB makes a byte that the converter leaves alone visible.
    std::vector<uint8_t> rgb(6, 0xAB);
    EXPECT_TRUE(convertYuy2ToRgb888(2, 1, source.data(), rgb.data()));
    for (int pixel = 0; pixel < 2; ++pixel) {
        EXPECT_EQ((Rgb{rgb[3 * pixel], rgb[3 * pixel + 1], rgb[3 * pixel + 2]}), colour.rgb) << "pixel " << pixel;
    }

    std::vector<uint8_t> bgr(8, 0xAB);
    EXPECT_TRUE(convertYuy2ToBgr32BottomUp(2, 1, source.data(), bgr.data()));
    for (int pixel = 0; pixel < 2; ++pixel) {
        // The bytes of a pixel lie in memory as blue, green, red and a fourth one, so red is read
        // at offset 2 and blue at offset 0.
        EXPECT_EQ((Rgb{bgr[4 * pixel + 2], bgr[4 * pixel + 1], bgr[4 * pixel]}), colour.rgb) << "pixel " << pixel;
        EXPECT_EQ(bgr[4 * pixel + 3], 0xAB) << "the fourth byte is not written";
    }
}

// The expected values follow the BT.601 video range, with black at 16 and white at 235. For 126,
// 128, 128 the chroma terms vanish and (126 - 16) * 255 / 219 = 128.08 gives 128. For 0, 0, 0 red
// and blue fall far below 0 and clamp to 0, while green gains from both negative chroma offsets
// and ends at 136.
INSTANTIATE_TEST_SUITE_P(
    Colours, ConverterColour,
    ::testing::Values(ColourCase{16, 128, 128, {0, 0, 0}}, ColourCase{235, 128, 128, {255, 255, 255}},
                      ColourCase{126, 128, 128, {128, 128, 128}}, ColourCase{81, 90, 240, {254, 0, 0}},
                      ColourCase{145, 54, 34, {0, 255, 1}}, ColourCase{41, 240, 110, {1, 0, 255}},
                      // Out-of-range inputs clamp each channel on its own.
                      ColourCase{0, 0, 0, {0, 136, 0}}, ColourCase{255, 255, 255, {255, 126, 255}}));

// With neutral chroma the colour depends on luma alone, so 16 and 235 must give black and then
// white; a converter that used one luma for the pair, or swapped the two, would show here.
TEST(Yuy2Converters, TheTwoPixelsOfAPairKeepTheirOwnLuma) {
    const std::vector<uint8_t> source{16, 128, 235, 128};
    std::vector<uint8_t> rgb(6);
    convertYuy2ToRgb888(2, 1, source.data(), rgb.data());
    EXPECT_EQ(rgb, (std::vector<uint8_t>{0, 0, 0, 255, 255, 255}));
}

struct EmptySize {
    int width;
    int height;
};

class ConverterEmptySize : public ::testing::TestWithParam<EmptySize> {};

// An empty size counts as success, not as an error. Both converters write to the same buffer, so
// the single comparison at the end covers them both.
TEST_P(ConverterEmptySize, WritesNothingAndSucceeds) {
    const std::vector<uint8_t> source(64, 128);
    std::vector<uint8_t> destination(64, 0xAB);
    EXPECT_TRUE(convertYuy2ToRgb888(GetParam().width, GetParam().height, source.data(), destination.data()));
    EXPECT_TRUE(convertYuy2ToBgr32BottomUp(GetParam().width, GetParam().height, source.data(), destination.data()));
    EXPECT_EQ(destination, std::vector<uint8_t>(64, 0xAB));
}

// A width of 1 belongs here because pixels are converted in pairs and one pixel makes no whole
// pair. The negative width must not turn into a huge unsigned count.
INSTANTIATE_TEST_SUITE_P(Sizes, ConverterEmptySize,
                         ::testing::Values(EmptySize{0, 4}, EmptySize{1, 4}, EmptySize{-2, 4}, EmptySize{4, 0}));

TEST(Yuy2Converters, Bgr32PutsTheTopSourceRowLast) {
    // Row 0 black, row 1 white.
    const std::vector<uint8_t> source{16, 128, 16, 128, 235, 128, 235, 128};
    // Two rows of two pixels at four bytes each: source row 0 must land in bytes 8 to 15 and row 1
    // in bytes 0 to 7, with every fourth byte still 0xAB.
    std::vector<uint8_t> bgr(16, 0xAB);
    convertYuy2ToBgr32BottomUp(2, 2, source.data(), bgr.data());
    EXPECT_EQ(bgr, (std::vector<uint8_t>{255, 255, 255, 0xAB, 255, 255, 255, 0xAB, 0, 0, 0, 0xAB, 0, 0, 0, 0xAB}));
}

// The size is repeated as text in the ffmpeg arguments, so both places have to change together.
// Width and height are multiples of the block size, which gives 8 x 6 = 48 whole blocks.
constexpr int kWidth = 64;
constexpr int kHeight = 48;
constexpr int kBlock = 8;

// Luma varies from pixel to pixel; chroma is constant over blocks of 8 x 8 pixels, so that a converter
// that interpolates chroma agrees with one that does not away from the block edges.
std::vector<uint8_t> blockChromaPicture() {
    std::vector<uint8_t> picture;
    for (int row = 0; row < kHeight; ++row) {
        // The step is 2 because each round writes the four bytes of one pixel pair.
        for (int column = 0; column < kWidth; column += 2) {
            // Blocks are numbered row by row: row 9, column 20 gives 1 * 8 + 2 = 10. A pair never
            // straddles two blocks, as the block width is even.
            const int block = (row / kBlock) * (kWidth / kBlock) + column / kBlock;
            // The remainders keep luma within 16 to 235, U within 40 to 219 and V within 30 to
            // 229.
            picture.push_back(static_cast<uint8_t>(16 + (row * 7 + column * 3) % 220));
            picture.push_back(static_cast<uint8_t>(40 + (block * 37) % 180));
            picture.push_back(static_cast<uint8_t>(16 + (row * 5 + column * 11 + 9) % 220));
            picture.push_back(static_cast<uint8_t>(30 + (block * 53) % 200));
        }
    }
    return picture;
}

// Accepts positions 2 to 5 of the 8 in a block, in both directions, which leaves two pixels on
// each side where interpolated chroma may mix in a neighbouring block.
bool awayFromBlockEdges(int row, int column) {
    const auto inner = [](int position) { return position % kBlock >= 2 && position % kBlock <= kBlock - 3; };
    return inner(row) && inner(column);
}

// ffmpeg's own converter comes out 1 to 2 below the exact BT.601 values (126, 128, 128 gives 126 or 127 where
// the exact value is 128.08), and ours, with its 256 / 219 luma scale, up to 1 above them in bright parts:
// hence 4 in place of 2.
constexpr int kFfmpegTolerance = 4;

TEST(Yuy2Converters, Rgb888AgreesWithFfmpegAwayFromChromaEdges) {
    testsupport::ScratchFolder folder;
    const std::vector<uint8_t> picture = blockChromaPicture();
    const std::string input = folder.write("in.yuv", picture);
    const auto reference = testsupport::CapturedProgram::run({"ffmpeg", "-loglevel", "error", "-f", "rawvideo",
                                                              "-pix_fmt", "yuyv422", "-s", "64x48", "-i", input,
                                                              "-f", "rawvideo", "-pix_fmt", "rgb24", "-"});
    ASSERT_TRUE(reference.has_value());
    // Has to hold before the loop, which indexes the reference without checking its length; the
    // full picture is 64 * 48 * 3 = 9216 bytes.
    ASSERT_EQ(reference->size(), static_cast<size_t>(kWidth * kHeight * 3));

    std::vector<uint8_t> rgb(kWidth * kHeight * 3);
    convertYuy2ToRgb888(kWidth, kHeight, picture.data(), rgb.data());
    int compared = 0;
    for (int row = 0; row < kHeight; ++row) {
        for (int column = 0; column < kWidth; ++column) {
            if (!awayFromBlockEdges(row, column)) {
                continue;
            }
            for (int channel = 0; channel < 3; ++channel) {
                // Three bytes a pixel, row after row: row 2, column 3, channel 1 is (2 * 64 + 3) *
                // 3 + 1 = 394.
                const size_t at = static_cast<size_t>((row * kWidth + column) * 3 + channel);
                ASSERT_NEAR(rgb[at], (*reference)[at], kFfmpegTolerance) << "row " << row << " column " << column;
            }
            ++compared;
        }
    }
    // Shows that the loop did not skip its way to a pass: 48 blocks of 16 inner pixels are 768, a
    // quarter of 3072.
    EXPECT_EQ(compared, kWidth * kHeight / 4) << "the inner 4 x 4 of every block";
}

// Writes the lowest byte first. The value 12342, or 0x3036, in four bytes becomes 36 30 00 00 in
// hexadecimal. There is no bounds check, so the caller must leave room for all the bytes from the
// given position.
void putLittleEndian(std::vector<uint8_t>& bytes, size_t at, uint32_t value, int size) {
    for (int byte = 0; byte < size; ++byte) {
        bytes[at + static_cast<size_t>(byte)] = static_cast<uint8_t>(value >> (8 * byte));
    }
}

// The 14-byte file header and the 40-byte info header of a 32-bit bottom-up bitmap.
std::vector<uint8_t> bitmapHeader(int width, int height) {
    const uint32_t pixelBytes = static_cast<uint32_t>(width * height * 4);
    std::vector<uint8_t> header(54, 0);
    header[0] = 'B';
    header[1] = 'M';
    putLittleEndian(header, 2, 54 + pixelBytes, 4);
    // Offset at which the pixels begin, right behind the two headers; the test writes its pixels
    // at the same offset.
    putLittleEndian(header, 10, 54, 4);
    putLittleEndian(header, 14, 40, 4);
    putLittleEndian(header, 18, static_cast<uint32_t>(width), 4);
    // A positive height declares the rows as stored bottom-up, which is the order the BGR32
    // converter writes; a negative one would make a reader show the picture upside down.
    putLittleEndian(header, 22, static_cast<uint32_t>(height), 4);
    putLittleEndian(header, 26, 1, 2);
    putLittleEndian(header, 28, 32, 2);
    // The compression field before this one stays 0, which means plain uncompressed pixels.
    putLittleEndian(header, 34, pixelBytes, 4);
    return header;
}

TEST(Yuy2Converters, Bgr32BehindABitmapHeaderDecodesToTheRgb888Output) {
    testsupport::ScratchFolder folder;
    const std::vector<uint8_t> picture = blockChromaPicture();
    std::vector<uint8_t> bitmap = bitmapHeader(kWidth, kHeight);
    bitmap.resize(bitmap.size() + static_cast<size_t>(kWidth * kHeight * 4), 0xAB);
    // The address is taken after the resize, which may move the buffer.
    convertYuy2ToBgr32BottomUp(kWidth, kHeight, picture.data(), bitmap.data() + 54);
    const std::string file = folder.write("x.bmp", bitmap);
    const auto decoded = testsupport::CapturedProgram::run(
        {"ffmpeg", "-loglevel", "error", "-i", file, "-f", "rawvideo", "-pix_fmt", "rgb24", "-"});
    ASSERT_TRUE(decoded.has_value());

    std::vector<uint8_t> rgb(kWidth * kHeight * 3);
    convertYuy2ToRgb888(kWidth, kHeight, picture.data(), rgb.data());
    // No tolerance is needed, as the colours on both sides come from our converters and ffmpeg
    // only reorders bytes and rows. The fourth byte of each pixel, left at 0xAB, is dropped by the
    // rgb24 output.
    EXPECT_EQ(*decoded, rgb);
}

} // namespace
} // namespace intelligentsearchtest
