#pragma once

#include "DecoderPluginModule.h"
#include "EncodedTestStream.h"
#include "HubPackets.h"

#include <gtest/gtest.h>

#include <memory>

namespace hubtest {

// The hub initialised from the program folder, where the four plug-ins sit, for one test; the handles it
// opens are released by PUX_CodecClose at the end.
class HubTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(PUX_CodecInit(), PUX_OK); }
    void TearDown() override { EXPECT_EQ(PUX_CodecClose(), PUX_OK); }

    static PuxCodecHandle* open4CC(const char (&text)[5]) { return PUX_AcquireCodec4CC(fourCC(text), PUX_MODE_DECODER); }
};

// A small H.264 stream whose first access unit gives a picture at once.
constexpr int streamWidth = 176;
constexpr int streamHeight = 144;
constexpr size_t streamPictureSize = size_t(streamWidth) * streamHeight * 2;
std::unique_ptr<EncodedTestStream> encodeH264Stream(int frames);
std::unique_ptr<EncodedTestStream> encodeMpeg4Stream(int frames);
// One Motion-JPEG picture of the given size.
Bytes encodeJpegPicture(int width, int height);
// The JPEG as an Mxpeg camera sends its key frame: with an "MXF" segment after SOI.
Bytes mxpegKeyFrame(const Bytes& jpeg);

// What the plug-in itself makes of one packet with a fresh instance and the given frame record; empty when
// it gives no picture.
Bytes decodeWithPlugin(const DecoderPluginModule& plugin, const Bytes& packet, DecoderFrameInfo info);

} // namespace hubtest
