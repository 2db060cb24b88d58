/*
 * Checks that an unsupported format request falls back to YUY2, in the choice and in the size
 * alike: I420 at 704 x 480 counts 2 bytes per pixel, RGB3 counts 3.
 */
#include <gtest/gtest.h>

#include "generic/mediaCodec/FourCC.h"
#include "generic/mediaCodec/VideoOutputFormat.h"

using namespace Quor;

TEST(VideoOutputFormat, UnknownRequestsDeliverYuy2AndSizesFollowTheFormat) {
    EXPECT_EQ(VideoOutputFormat::choose(makeFourCC("I420")), makeFourCC("YUY2"));
    EXPECT_EQ(VideoOutputFormat::choose(makeFourCC("RGB3")), makeFourCC("RGB3"));
    EXPECT_EQ(VideoOutputFormat::pictureSize(makeFourCC("YUY2"), 704, 480), 704u * 480 * 2);
    EXPECT_EQ(VideoOutputFormat::pictureSize(makeFourCC("RGB3"), 704, 480), 704u * 480 * 3);
    EXPECT_EQ(VideoOutputFormat::pictureSize(makeFourCC("I420"), 704, 480), 704u * 480 * 2);
}
