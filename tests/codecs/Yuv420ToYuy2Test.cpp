/*
 * Checks the conversion of yuv420p planes to YUY2, both plain and with two fields woven together,
 * on pictures of noise. NoisyPicture owns padded planes and shows them in two ways: planes() gives
 * the converter pointers and strides, and tight() gives the reference packer a copy without
 * padding. Both ways must lead to the same bytes. The plain conversion runs through the mixed and
 * the scalar entry point, and the weave is also compared sample by sample with row numbers worked
 * out in the test itself.
 */
#include "Yuv420ToYuy2.h"
#include "ReferencePacking.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// Planes with padded strides, filled with noise, as a decoder would hand them out.
struct NoisyPicture {
    NoisyPicture(int width, int height, unsigned seed) : width(width), height(height) {
        std::mt19937 random(seed);
        // One generator runs through y, u and v in turn, so a seed gives the same picture on each
        // run. The padding is noise as well, so a converter that stepped by the width instead of
        // the stride would pick up wrong samples.
        const auto fill = [&](std::vector<uint8_t>& plane, size_t size) {
            plane.resize(size);
            for (uint8_t& sample : plane) {
                sample = uint8_t(random());
            }
        };
        yStride = width + 32;
        // Half the width rounded up, plus padding: width 17 has 9 chroma samples in a stride of
        // 25.
        uvStride = (width + 1) / 2 + 16;
        fill(y, size_t(yStride) * height);
        fill(u, size_t(uvStride) * ((height + 1) / 2));
        fill(v, size_t(uvStride) * ((height + 1) / 2));
    }

    // The pointers lead into this object's vectors, so the picture must outlive the planes it
    // hands out.
    Yuv420Planes planes() const { return {y.data(), u.data(), v.data(), yStride, uvStride, width, height}; }

    // The same picture without padding, for the reference packer.
    referencepacking::Planar420 tight() const {
        referencepacking::Planar420 picture;
        picture.width = width;
        picture.height = height;
        const int cw = picture.chromaWidth();
        for (int row = 0; row < height; ++row) {
            picture.y.insert(picture.y.end(), y.begin() + row * yStride, y.begin() + row * yStride + width);
        }
        for (int row = 0; row < (height + 1) / 2; ++row) {
            picture.u.insert(picture.u.end(), u.begin() + row * uvStride, u.begin() + row * uvStride + cw);
            picture.v.insert(picture.v.end(), v.begin() + row * uvStride, v.begin() + row * uvStride + cw);
        }
        return picture;
    }

    int width;
    int height;
    int yStride;
    int uvStride;
    std::vector<uint8_t> y;
    std::vector<uint8_t> u;
    std::vector<uint8_t> v;
};

std::vector<uint8_t> outputFor(int width, int height) {
    return std::vector<uint8_t>(size_t(width) * height * 2);
}

} // namespace

// 1000 pixels are 62 spans of 16 with 8 left over, so one row needs both the spans and the tail.
TEST(Yuv420ToYuy2, VectorPathWithScalarTailEqualsAllScalarAt1000Pixels) {
    const NoisyPicture picture(1000, 36, 1);
    std::vector<uint8_t> mixed = outputFor(1000, 36);
    std::vector<uint8_t> scalar = outputFor(1000, 36);
    yuv420ToYuy2(picture.planes(), mixed.data());
    yuv420ToYuy2Scalar(picture.planes(), scalar.data());
    EXPECT_EQ(mixed, scalar);
    EXPECT_EQ(mixed, referencepacking::packYuy2(picture.tight()));
}

// Widths around the 16-pixel spans and odd sizes: the rows stay width * 2 bytes (the exact-size output
// catches any write past the picture) and match the pixel-by-pixel packing.
TEST(Yuv420ToYuy2, MatchesReferenceForEveryWidthAndHeight) {
    const std::vector<std::pair<int, int>> sizes{{1, 1},  {2, 2},  {15, 3}, {16, 4},    {17, 5},   {31, 2},
                                                 {32, 7}, {33, 1}, {48, 9}, {352, 288}, {1001, 3}, {1920, 2}};
    for (const auto& [width, height] : sizes) {
        SCOPED_TRACE(testing::Message() << width << "x" << height);
        const NoisyPicture picture(width, height, unsigned(width * 131 + height));
        std::vector<uint8_t> mixed = outputFor(width, height);
        std::vector<uint8_t> scalar = outputFor(width, height);
        yuv420ToYuy2(picture.planes(), mixed.data());
        yuv420ToYuy2Scalar(picture.planes(), scalar.data());
        const std::vector<uint8_t> expected = referencepacking::packYuy2(picture.tight());
        EXPECT_EQ(mixed, expected);
        EXPECT_EQ(scalar, expected);
    }
}

TEST(Yuv420ToYuy2, WeaveTakesEvenLinesFromFirstFieldAndOddLinesFromSecond) {
    const int width = 704;
    const int height = 480;
    const NoisyPicture picture(width, height, 7);
    std::vector<uint8_t> woven = outputFor(width, height);
    weaveFieldsToYuy2(picture.planes(), woven.data());

    const size_t pitch = size_t(width) * 2;
    for (int line = 0; line < height; ++line) {
        const int fieldRow = line / 2;
        const bool second = line % 2 == 1;
        const int lumaRow = second ? height / 2 + fieldRow : fieldRow;
        const int chromaRow = second ? height / 4 + fieldRow / 2 : fieldRow / 2;
        const uint8_t* out = woven.data() + line * pitch;
        for (int x = 0; x < width; x += 2) {
            const uint8_t* pair = out + 2 * x;
            ASSERT_EQ(pair[0], picture.y[lumaRow * picture.yStride + x]) << "line " << line << " x " << x;
            ASSERT_EQ(pair[2], picture.y[lumaRow * picture.yStride + x + 1]) << "line " << line << " x " << x;
            ASSERT_EQ(pair[1], picture.u[chromaRow * picture.uvStride + x / 2])
                << "line " << line << " x " << x;
            ASSERT_EQ(pair[3], picture.v[chromaRow * picture.uvStride + x / 2])
                << "line " << line << " x " << x;
        }
    }
    EXPECT_EQ(woven, referencepacking::weaveYuy2(picture.tight()));
}

// Heights that are not a multiple of 4 stay inside the planes and the picture.
TEST(Yuv420ToYuy2, WeaveOfOtherHeightsStaysInsideThePicture) {
    for (const int height : {1, 2, 3, 5, 6, 7, 10}) {
        SCOPED_TRACE(height);
        const NoisyPicture picture(40, height, unsigned(height));
        std::vector<uint8_t> woven = outputFor(40, height);
        weaveFieldsToYuy2(picture.planes(), woven.data());
        // With height 7 the halves have 3 rows: output rows 0, 2 and 4 start with luma rows 0 to
        // 2, rows 1, 3 and 5 with luma rows 3 to 5, and row 6 keeps luma row 6. At height 1 only
        // the last check runs. A row is 40 * 2 = 80 bytes, of which the first luma sample is
        // compared.
        const int half = height / 2;
        for (int k = 0; k < half; ++k) {
            EXPECT_EQ(woven[2 * k * 80], picture.y[k * picture.yStride]);
            EXPECT_EQ(woven[(2 * k + 1) * 80], picture.y[(half + k) * picture.yStride]);
        }
        if (height % 2) {
            EXPECT_EQ(woven[(height - 1) * 80], picture.y[(height - 1) * picture.yStride]);
        }
    }
}
