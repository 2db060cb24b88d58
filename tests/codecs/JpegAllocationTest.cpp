// Once its buffers have grown, the decoder takes no memory per picture. Counts global operator new.
#include <gtest/gtest.h>

#include "CountedAllocations.h"
#include "JpegFixtures.h"
#include "JpegPlugin.h"

using namespace QuorTest;

TEST(JpegAllocation, RepeatedPicturesAllocateNothing) {
    JpegRecipe baseline;
    baseline.width = 320;
    baseline.height = 240;
    JpegRecipe progressive = baseline;
    progressive.progressive = true;
    JpegRecipe restarts = baseline;
    restarts.restartInterval = 3;
    for (const JpegRecipe& recipe : {baseline, progressive, restarts}) {
        const Bytes jpeg = encodeJpeg(recipe);
        // A new plug-in for each recipe, so buffers grown by the previous one cannot hide an
        // allocation.
        Quor::JpegPlugin plugin;
        DecoderFrameInfo info{};
        const long fresh = testsupport::allocationCount();
        ASSERT_NE(plugin.decodeFrame(jpeg.data(), static_cast<int32_t>(jpeg.size()), info), nullptr);
        // Without this check a counter that never moves would let the zero comparisons below pass.
        EXPECT_GT(testsupport::allocationCount() - fresh, 0) << "the counter sees the first picture's buffers";
        for (uint8_t flags : {uint8_t{0}, uint8_t{DECODE_EIGHTH_SIZE}}) {
            info.flags = flags;
            // Warm-up, not measured: the first picture with these flags may still grow a buffer.
            // Only the next identical decode has to leave the count unchanged.
            ASSERT_NE(plugin.decodeFrame(jpeg.data(), static_cast<int32_t>(jpeg.size()), info), nullptr);
            const long before = testsupport::allocationCount();
            ASSERT_NE(plugin.decodeFrame(jpeg.data(), static_cast<int32_t>(jpeg.size()), info), nullptr);
            EXPECT_EQ(testsupport::allocationCount() - before, 0) << "progressive " << recipe.progressive << " flags " << int(flags);
            // Rules out a decode that allocates nothing because it stopped early with an error.
            EXPECT_EQ(info.status, 0);
        }
    }
}
