/*
 * Loads the MPEG-4 plug-in as a shared library and checks it through its exported calls. The
 * parameterised test encodes a stream with ffmpeg, passes its access units one by one to a decoder
 * instance and compares the pictures byte for byte with ffmpeg's own decoding. The other test
 * needs no encoder: it checks the answers to a null handle, to downscale requests and to data
 * without a picture. A decoder handle from initDecoder is given back with freeDecoder at the end
 * of each test.
 */
#include "DecoderPluginModule.h"
#include "EncodedTestStream.h"
#include "PluginDecoding.h"

#include <gtest/gtest.h>

namespace {

// ffmpegName serves to look up the encoder and to name the test; options goes to the ffmpeg
// command that makes the stream.
struct Mpeg4Encoder {
    const char* ffmpegName;
    const char* options;
};

void PrintTo(const Mpeg4Encoder& encoder, std::ostream* out) {
    *out << encoder.ffmpegName;
}

class Mpeg4PluginTest : public testing::TestWithParam<Mpeg4Encoder> {
protected:
    // A fatal failure in SetUp keeps the test body from running, so the tests do not call into a
    // library that failed to load.
    void SetUp() override { ASSERT_EQ(plugin.error(), ""); }

    void* open() {
        DecoderInitInfo init{};
        void* decoder = plugin.initDecoder(&init);
        // ASSERT cannot be used in a function that returns a value, so the caller checks the
        // handle itself.
        EXPECT_EQ(init.status, DECODER_STATUS_OK);
        return decoder;
    }

    DecoderPluginModule plugin{"MDec10.so"};
};

} // namespace

// Every access unit gives its picture at once, identical to ffmpeg's decoding packed as YUY2, with status 0.
TEST_P(Mpeg4PluginTest, DecodesEachAccessUnitToFfmpegsPicture) {
    // Asked before encoding, so an ffmpeg built without this encoder skips the test instead of
    // failing it.
    if (!EncodedTestStream::ffmpegHasEncoder(GetParam().ffmpegName)) {
        GTEST_SKIP() << "ffmpeg has no " << GetParam().ffmpegName << " encoder";
    }
    const EncodedTestStream stream(GetParam().options, "m4v", 352, 288, 50);
    ASSERT_EQ(stream.error(), "");
    ASSERT_EQ(stream.decoded().size(), 50u);
    void* decoder = open();
    ASSERT_NE(decoder, nullptr);
    DecoderFrameInfo info{};
    // Draining is off, so a picture held back by the decoder would be missing from the result and
    // its call would appear in emptyStatuses.
    const PluginDecoding decoding =
        decodeThroughPlugin(plugin, decoder, stream.accessUnits(), info, 352, 288, false);
    EXPECT_TRUE(decoding.emptyStatuses.empty());
    EXPECT_TRUE(decoding.sizesRight);
    ASSERT_EQ(decoding.pictures.size(), stream.decoded().size());
    for (size_t i = 0; i < decoding.pictures.size(); ++i) {
        // A plain comparison keeps a mismatch from printing two vectors of 202752 bytes each (352
        // x 288 x 2).
        EXPECT_TRUE(decoding.pictures[i] == referencepacking::packYuy2(stream.decoded()[i]))
            << "picture " << i;
        EXPECT_EQ(decoding.pictureStatuses[i], DECODER_STATUS_OK) << "picture " << i;
    }
    EXPECT_EQ(plugin.freeDecoder(decoder), 0);
}

INSTANTIATE_TEST_SUITE_P(Encoders, Mpeg4PluginTest,
                         testing::Values(Mpeg4Encoder{"mpeg4", "-c:v mpeg4"},
                                         Mpeg4Encoder{"libxvid", "-c:v libxvid"}),
                         [](const testing::TestParamInfo<Mpeg4Encoder>& info) {
                             return info.param.ffmpegName;
                         });

TEST(Mpeg4Plugin, NullHandleAndDownscaleAnswers) {
    DecoderPluginModule plugin("MDec10.so");
    ASSERT_EQ(plugin.error(), "");
    DecoderFrameInfo info{};
    int32_t length = 4;
    const uint8_t data[4]{};
    // There is no instance to report through, so the status has to arrive in the caller's record.
    EXPECT_EQ(plugin.decodeFrame(nullptr, data, &length, &info), nullptr);
    EXPECT_EQ(info.status, DECODER_STATUS_NULL_HANDLE);
    EXPECT_EQ(plugin.freeDecoder(nullptr), DECODER_STATUS_NULL_HANDLE);
    EXPECT_EQ(plugin.setDownscaleStatus(nullptr, 1), DECODER_STATUS_NULL_HANDLE);

    DecoderInitInfo init{};
    void* decoder = plugin.initDecoder(&init);
    ASSERT_NE(decoder, nullptr);
    EXPECT_EQ(plugin.setDownscaleStatus(decoder, 0), DECODER_STATUS_DOWNSCALE_OFF);
    EXPECT_EQ(plugin.setDownscaleStatus(decoder, 1), 0);

    // The length is passed by pointer and may have been changed, so it is set again.
    length = 4;
    EXPECT_EQ(plugin.decodeFrame(decoder, data, &length, &info), nullptr);
    EXPECT_EQ(info.status, DECODER_STATUS_FAILURE) << "no picture in four zero bytes";
    EXPECT_EQ(plugin.freeDecoder(decoder), 0);
}
