// The stretch step keeps one scaler context per size pair; plain copies and whole-number shrinks need none.
#include <gtest/gtest.h>

#include "D3DScaler.h"
#include "D3DSurface.h"

namespace {

using platform::D3DRect;
using platform::D3DSurface;

TEST(D3DScalerTest, ContextsAreKeptPerSizePairAndPlainCopiesNeedNone) {
    const auto source = D3DSurface::create(D3DSurface::Format::Yuy2, 704, 480);
    const auto texture = D3DSurface::create(D3DSurface::Format::Yuy2, 960, 540);
    const auto backBuffer = D3DSurface::create(D3DSurface::Format::Rgb32, 2048, 1536);
    platform::D3DScaler scaler;

    for (int frame = 0; frame < 50; ++frame) {
        ASSERT_EQ(scaler.stretch(*source, D3DRect{0, 0, 704, 480}, *texture, D3DRect{0, 0, 704, 480}), 0);
        const int left = (frame % 6) * 320;
        ASSERT_EQ(scaler.stretch(*texture, D3DRect{0, 0, 704, 480}, *backBuffer, D3DRect{left, 0, left + 320, 180}), 0);
    }
    EXPECT_EQ(scaler.contextCount(), 1U);

    ASSERT_EQ(scaler.stretch(*source, D3DRect{0, 0, 704, 480}, *texture, D3DRect{0, 0, 640, 360}), 0);
    EXPECT_EQ(scaler.contextCount(), 2U);
}

TEST(D3DScalerTest, PlainCopyKeepsThePictureBytes) {
    const auto source = D3DSurface::create(D3DSurface::Format::Yuy2, 8, 2);
    const auto target = D3DSurface::create(D3DSurface::Format::Yuy2, 16, 4);
    for (int i = 0; i < 16; ++i) {
        source->bits()[i] = static_cast<uint8_t>(i + 1);
        source->bits()[source->pitch() + i] = static_cast<uint8_t>(100 + i);
    }
    platform::D3DScaler scaler;
    ASSERT_EQ(scaler.stretch(*source, D3DRect{0, 0, 8, 2}, *target, D3DRect{2, 1, 10, 3}), 0);
    EXPECT_EQ(target->bits()[target->pitch() + 4], 1);
    EXPECT_EQ(target->bits()[2 * target->pitch() + 4 + 15], 115);
    // The pixel pair before the rectangle stays black.
    EXPECT_EQ(target->bits()[target->pitch() + 3], 128);
    EXPECT_EQ(scaler.contextCount(), 0U);
}

// Each pixel's Y is its column, each pair's U and V its row and pair number.
std::unique_ptr<D3DSurface> numberedPicture(int width, int height) {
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
        const auto source = numberedPicture(24 * step, 4 * step);
        const auto target = D3DSurface::create(D3DSurface::Format::Yuy2, 64, 8);
        platform::D3DScaler scaler;
        ASSERT_EQ(scaler.stretch(*source, D3DRect{0, 0, 24 * step, 4 * step}, *target, D3DRect{2, 1, 26, 5}), 0);
        EXPECT_EQ(scaler.contextCount(), 0U);
        for (int row = 0; row < 4; ++row) {
            const uint8_t* line = target->bits() + static_cast<ptrdiff_t>(row + 1) * target->pitch() + 4;
            for (int pair = 0; pair < 12; ++pair) {
                const int first = pair * 2 * step;
                ASSERT_EQ(line[pair * 4], first) << row << " " << pair;
                ASSERT_EQ(line[pair * 4 + 1], row * step);
                ASSERT_EQ(line[pair * 4 + 2], first + step);
                ASSERT_EQ(line[pair * 4 + 3], first / 2);
            }
        }
        // Outside the rectangle the target stays black.
        EXPECT_EQ(target->bits()[target->pitch() + 3], 128);
        EXPECT_EQ(target->bits()[5 * target->pitch() + 4], 16);
    }
}

} // namespace
