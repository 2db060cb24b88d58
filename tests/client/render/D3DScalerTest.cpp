// The stretch step keeps one scaler context per size pair; plain copies, whole-number shrinks and the point
// sampler's conversions need none. The sampler picks and converts as libswscale's point filter does.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>

extern "C" {
#include <libswscale/swscale.h>
}

#include "D3DScaler.h"
#include "D3DSurface.h"

namespace {

using platform::D3DRect;
using platform::D3DSurface;

// Runs a scaler's stretch between YUY2 and RGB32 surfaces and checks both the bytes that land in
// the target and the number of contexts the scaler holds afterwards. Each scaler is local to its
// test or size case, so its count starts at zero and reflects only the calls made there. The copy
// and shrink tests number the source bytes, so a wrong byte tells where it was taken from. The
// sampler test uses noise and lets libswscale convert the same source for comparison. Target
// rectangles in these pixel tests start away from the surface's corner, so spill over an edge can
// be seen.
TEST(D3DScalerTest, ContextsAreKeptPerSizePairAndPlainCopiesNeedNone) {
    const auto source = D3DSurface::create(D3DSurface::Format::Yuy2, 704, 480);
    const auto texture = D3DSurface::create(D3DSurface::Format::Yuy2, 960, 540);
    const auto backBuffer = D3DSurface::create(D3DSurface::Format::Rgb32, 2048, 1536);
    platform::D3DScaler scaler;

    // The first stretch is a same-size copy, the second shrinks YUY2 into RGB32 by 2.2 across and
    // 2.67 down, which is the point sampler's work. Repeating both over 50 frames shows that the
    // count does not grow with time either.
    for (int frame = 0; frame < 50; ++frame) {
        ASSERT_EQ(scaler.stretch(*source, D3DRect{0, 0, 704, 480}, *texture, D3DRect{0, 0, 704, 480}), 0);
        // Six cells side by side: frames 0 to 5 give left edges 0 to 1600, so the right edge
        // reaches at most 1920 and stays inside the 2048 pixel back buffer.
        const int left = (frame % 6) * 320;
        ASSERT_EQ(scaler.stretch(*texture, D3DRect{0, 0, 704, 480}, *backBuffer, D3DRect{left, 0, left + 320, 180}), 0);
    }
    EXPECT_EQ(scaler.contextCount(), 0U);

    // Two stretches that do need a context: YUY2 to YUY2 by a factor that is not whole (704 / 640
    // = 1.1), and an RGB32 enlargement. Three rounds must end with two contexts, not six, which
    // shows that they are reused.
    const auto enlarged = D3DSurface::create(D3DSurface::Format::Rgb32, 640, 360);
    for (int frame = 0; frame < 3; ++frame) {
        ASSERT_EQ(scaler.stretch(*source, D3DRect{0, 0, 704, 480}, *texture, D3DRect{0, 0, 640, 360}), 0);
        ASSERT_EQ(scaler.stretch(*backBuffer, D3DRect{0, 0, 320, 180}, *enlarged, D3DRect{0, 0, 640, 360}), 0);
    }
    EXPECT_EQ(scaler.contextCount(), 2U);
}

TEST(D3DScalerTest, PlainCopyKeepsThePictureBytes) {
    const auto source = D3DSurface::create(D3DSurface::Format::Yuy2, 8, 2);
    const auto target = D3DSurface::create(D3DSurface::Format::Yuy2, 16, 4);
    // Eight YUY2 pixels are 16 bytes, so the top row holds 1 to 16 and the second 100 to 115. The
    // second row is reached through the pitch, as a surface's rows need not follow each other
    // without a gap.
    for (int i = 0; i < 16; ++i) {
        source->bits()[i] = static_cast<uint8_t>(i + 1);
        source->bits()[source->pitch() + i] = static_cast<uint8_t>(100 + i);
    }
    platform::D3DScaler scaler;
    ASSERT_EQ(scaler.stretch(*source, D3DRect{0, 0, 8, 2}, *target, D3DRect{2, 1, 10, 3}), 0);
    // The rectangle starts at column 2 of row 1. At two bytes a pixel that is byte 4 of the row,
    // where the source's first byte has to be.
    EXPECT_EQ(target->bits()[target->pitch() + 4], 1);
    // The last byte copied: source row 1 lands in target row 2, and its byte 15 was 100 + 15.
    EXPECT_EQ(target->bits()[2 * target->pitch() + 4 + 15], 115);
    // The pixel pair before the rectangle stays black.
    EXPECT_EQ(target->bits()[target->pitch() + 3], 128);
    EXPECT_EQ(scaler.contextCount(), 0U);
}

// Each pixel's Y is its column, each pair's U and V its row and pair number.
std::unique_ptr<D3DSurface> numberedPicture(int width, int height) {
    // The numbers must fit a byte to stay distinct. The largest picture asked for here is 72 x 12,
    // so columns end at 71 and pairs at 35.
    auto picture = D3DSurface::create(D3DSurface::Format::Yuy2, width, height);
    for (int row = 0; row < height; ++row) {
        uint8_t* line = picture->bits() + static_cast<ptrdiff_t>(row) * picture->pitch();
        for (int pair = 0; pair < width / 2; ++pair) {
            line[pair * 4] = static_cast<uint8_t>(pair * 2);
            line[pair * 4 + 1] = static_cast<uint8_t>(row);
            line[pair * 4 + 2] = static_cast<uint8_t>(pair * 2 + 1);
            line[pair * 4 + 3] = static_cast<uint8_t>(pair);
        }
    }
    return picture;
}

TEST(D3DScalerTest, AWholeNumberShrinkTakesEveryNthPixelOfEveryNthRow) {
    for (const int step : {2, 3}) {
        SCOPED_TRACE(step);
        // The source is 48 x 8 for step 2 and 72 x 12 for step 3, so both shrink to the same 24 x
        // 4 rectangle.
        const auto source = numberedPicture(24 * step, 4 * step);
        const auto target = D3DSurface::create(D3DSurface::Format::Yuy2, 64, 8);
        platform::D3DScaler scaler;
        ASSERT_EQ(scaler.stretch(*source, D3DRect{0, 0, 24 * step, 4 * step}, *target, D3DRect{2, 1, 26, 5}), 0);
        EXPECT_EQ(scaler.contextCount(), 0U);
        for (int row = 0; row < 4; ++row) {
            const uint8_t* line = target->bits() + static_cast<ptrdiff_t>(row + 1) * target->pitch() + 4;
            for (int pair = 0; pair < 12; ++pair) {
                // A target pair's two pixels come from source columns first and first + step, and
                // its U and V from the source pair that holds the first of them. With step 3, pair
                // 5 takes columns 30 and 33 and the V of pair 15, although column 33 lies in pair
                // 16.
                const int first = pair * 2 * step;
                ASSERT_EQ(line[pair * 4], first) << row << " " << pair;
                ASSERT_EQ(line[pair * 4 + 1], row * step);
                ASSERT_EQ(line[pair * 4 + 2], first + step);
                ASSERT_EQ(line[pair * 4 + 3], first / 2);
            }
        }
        // Outside the rectangle the target stays black.
        EXPECT_EQ(target->bits()[target->pitch() + 3], 128);
        // Rows 1 to 4 are filled, so row 5 is the first one below. Byte 4 is a Y, which is 16 for
        // black, while the byte checked before it is a V, neutral at 128.
        EXPECT_EQ(target->bits()[5 * target->pitch() + 4], 16);
    }
}

// libswscale's point filter into RGB32, BT.601 limited range, as the scaler sets its contexts.
std::vector<uint32_t> swscalePointPicture(const D3DSurface& source, QSize targetSize) {
    SwsContext* context = sws_getContext(source.width(), source.height(), AV_PIX_FMT_YUYV422, targetSize.width(),
                                         targetSize.height(), AV_PIX_FMT_RGB32, SWS_POINT, nullptr, nullptr, nullptr);
    const int* bt601 = sws_getCoefficients(SWS_CS_ITU601);
    // Both range flags are 0 for limited range. Brightness 0 and 16.16 factors of 1 for contrast
    // and saturation leave the levels to the BT.601 coefficients alone.
    sws_setColorspaceDetails(context, bt601, 0, bt601, 0, 0, 1 << 16, 1 << 16);
    std::vector<uint32_t> picture(static_cast<size_t>(targetSize.width()) * targetSize.height());
    const uint8_t* const sourcePlanes[] = {source.bits()};
    const int sourceStrides[] = {source.pitch()};
    uint8_t* const targetPlanes[] = {reinterpret_cast<uint8_t*>(picture.data())};
    // The rows are packed without padding, so the caller finds a pixel at row * width + column.
    const int targetStrides[] = {targetSize.width() * 4};
    sws_scale(context, sourcePlanes, sourceStrides, 0, source.height(), targetPlanes, targetStrides);
    sws_freeContext(context);
    return picture;
}

// The largest difference among the four bytes of two pixels, the top byte included. The casts to
// int come before the subtraction, since an unsigned one would wrap below zero. For 0x102030 and
// 0x10232E the bytes differ by 0, 3 and 2, which gives 3.
int channelDistance(uint32_t first, uint32_t second) {
    int distance = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        distance = std::max(distance, std::abs(int((first >> shift) & 0xFF) - int((second >> shift) & 0xFF)));
    }
    return distance;
}

// Noise over the video levels (Y 16 to 235, U and V 16 to 240): a pixel or chroma pair sampled from the wrong
// place, or a wrong coefficient, is far off.
TEST(D3DScalerTest, RgbPicturesOfAnotherSizeAreSampledAsLibswscalePointFilterDoes) {
    struct SizeCase {
        QSize source;
        QSize target;
    };
    // 480 into 360 rows and 240 into 180 land on ties the filter's 16.16 step rounds down; 720 into 178 up.
    const SizeCase cases[] = {{{704, 480}, {320, 180}}, {{1920, 1080}, {480, 270}}, {{704, 480}, {640, 360}},
                              {{352, 240}, {320, 180}}, {{1280, 720}, {318, 178}}, {{720, 576}, {702, 575}},
                              {{352, 240}, {480, 270}}, {{640, 360}, {642, 362}}, {{176, 144}, {1918, 1078}}};
    // A fixed seed repeats the same noise on each run, so a failing case can be run again. The
    // generator is shared, so the cases draw on from one another.
    std::mt19937 noise(7);
    for (const SizeCase& size : cases) {
        SCOPED_TRACE(testing::Message() << size.source.width() << "x" << size.source.height() << " into "
                                        << size.target.width() << "x" << size.target.height());
        const auto source = D3DSurface::create(D3DSurface::Format::Yuy2, size.source.width(), size.source.height());
        std::uniform_int_distribution<int> luma(16, 235);
        std::uniform_int_distribution<int> chroma(16, 240);
        // Fills the whole buffer in one run, any row padding included. Even bytes are Y in each
        // row only as long as the pitch is even.
        for (int byte = 0; byte < source->pitch() * source->height(); ++byte) {
            source->bits()[byte] = static_cast<uint8_t>(byte % 2 == 0 ? luma(noise) : chroma(noise));
        }
        // With the rectangle at column 4, row 1, this leaves four columns free on the left, two on
        // the right and one row above, but none below.
        const auto target = D3DSurface::create(D3DSurface::Format::Rgb32, size.target.width() + 6,
                                               size.target.height() + 1);
        platform::D3DScaler scaler;
        ASSERT_EQ(scaler.stretch(*source, D3DRect{0, 0, size.source.width(), size.source.height()}, *target,
                                 D3DRect{4, 1, 4 + size.target.width(), 1 + size.target.height()}),
                  0);
        EXPECT_EQ(scaler.contextCount(), 0U);

        const std::vector<uint32_t> expected = swscalePointPicture(*source, size.target);
        int worst = 0;
        int same = 0;
        for (int row = 0; row < size.target.height(); ++row) {
            // The 4 is added after the cast, so it skips four pixels, not four bytes.
            const auto* line = reinterpret_cast<const uint32_t*>(target->bits() + (row + 1) * target->pitch()) + 4;
            for (int column = 0; column < size.target.width(); ++column) {
                const uint32_t wanted = expected[static_cast<size_t>(row) * size.target.width() + column];
                worst = std::max(worst, channelDistance(line[column], wanted));
                same += line[column] == wanted ? 1 : 0;
            }
        }
        // The scaler's rounding: a few levels at most, and on few pixels.
        EXPECT_LE(worst, 3);
        // For 320 x 180 at least 55872 of the 57600 pixels must match exactly, top byte included.
        // The limit on the worst pixel alone would let a small error across the whole picture
        // pass.
        EXPECT_GE(same, size.target.width() * size.target.height() * 97 / 100);
        // Nothing around the rectangle.
        const auto* firstLine = reinterpret_cast<const uint32_t*>(target->bits());
        // These look at the pixels directly above, left of and right of the rectangle's first row.
        // The mask leaves out the top byte, which carries no colour.
        EXPECT_EQ(firstLine[4] & 0xFFFFFF, 0U);
        EXPECT_EQ(reinterpret_cast<const uint32_t*>(target->bits() + target->pitch())[3] & 0xFFFFFF, 0U);
        EXPECT_EQ(reinterpret_cast<const uint32_t*>(target->bits() + target->pitch())[4 + size.target.width()] &
                      0xFFFFFF,
                  0U);
    }
}

} // namespace
