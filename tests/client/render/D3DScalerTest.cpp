// The stretch step keeps one scaler context per size pair.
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

} // namespace
