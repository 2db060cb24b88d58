/*
 * Checks AudioFrameDecoder, which turns an encoded audio frame into 16-bit samples while keeping
 * the rest of the frame's header. Frames are built around payload vectors, decoded in copy or
 * reference mode, and compared with known G.711 values. The fixture starts and closes the audio
 * library around each test, and the last test decodes without it. In copy mode the output buffer
 * passes to the caller, who reuses it for later frames and frees it at the end.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "PuxAudioCodec.h"
#include "QuorSDK.h"
#include "generic/mediaCodec/AudioFrameDecoder.h"

using namespace Quor;

namespace {

// G.711 mu-law codes with their 16-bit values.
const std::vector<uint8_t> kMuLaw{0xFF, 0x7F, 0x80, 0x00, 0xF0};
// Pairs with the codes above by position. 0xFF and 0x7F are the two zeros of mu-law, one for each
// sign, so both give 0.
const std::vector<int16_t> kMuLawValues{0, 0, 32124, -32124, 120};

// Field by field, padding aside.
bool sameRecord(const KyvFrameData& a, const KyvFrameData& b) {
    // Compares up to the end of reserved68 and leaves out any padding behind it. The data field is
    // compared as an address, not by the samples it points to.
    return std::memcmp(&a, &b, offsetof(KyvFrameData, reserved68) + sizeof a.reserved68) == 0;
}

// Two bytes make a sample, so a dataSize of 10 gives 5 values.
std::vector<int16_t> samplesOf(const KyvFrameData& frame) {
    std::vector<int16_t> samples(frame.dataSize / 2);
    std::memcpy(samples.data(), frame.data, samples.size() * 2);
    return samples;
}

// The frame borrows the payload's memory, so the vector must outlive it and keep its size. Less
// relevant fields get distinct non-zero values, so that a header field lost in decoding is
// noticed.
KyvFrameData audioFrame(std::vector<uint8_t>& payload, uint32_t codec = PUX_AUDIO_CODEC_G711_ULAW) {
    KyvFrameData frame{};
    frame.channel = 5;
    frame.reserved4 = 44;
    frame.dataSize = static_cast<uint32_t>(payload.size());
    frame.frameType = KYV_FRAME_TYPE_AUDIO;
    frame.width = 8000;
    frame.height = 8;
    frame.audioChannels = 1;
    frame.sequence = 9;
    frame.time = KyvTime{KYV_TIME_LINUX, 1700000000, 5};
    frame.fourCC = codec;
    frame.videoLoss = 1;
    frame.reserved42[3] = 0x42;
    // The total is the data plus 72 bytes, a relation the decoded frame has to keep.
    frame.totalLength = frame.dataSize + 72;
    frame.data = payload.data();
    frame.reserved68 = 68;
    return frame;
}

class AudioFrameDecoderTest : public ::testing::Test {
protected:
    void SetUp() override { PUX_AudioCodecInit(0); }
    void TearDown() override {
        // Copy mode allocates this buffer for the caller. If a test never decoded into it, the
        // pointer is null and free() does nothing.
        std::free(copied.data);
        PUX_AudioCodecClose(0);
    }

    KyvFrameData copied{};
};

} // namespace

TEST_F(AudioFrameDecoderTest, OutputKeepsTheInputHeaderWithTheDecodedSizeAndFormat) {
    AudioFrameDecoder decoder;
    std::vector<uint8_t> payload = kMuLaw;
    KyvFrameData input = audioFrame(payload);
    ASSERT_EQ(decoder.decodeAudioFrame(copied, input, AudioFrameDecoder::kCopy), 0);

    EXPECT_EQ(samplesOf(copied), kMuLawValues);
    // Five one-byte codes become five 16-bit samples: 10 bytes, and 10 + 72 = 82 in total. The
    // height goes from 8 to 16, the bits per sample.
    EXPECT_EQ(copied.dataSize, 10u);
    EXPECT_EQ(copied.totalLength, 82u);
    EXPECT_EQ(copied.width, 8000);
    EXPECT_EQ(copied.height, 16);
    EXPECT_EQ(copied.audioChannels, 1);
    // Starts from the input and changes just the fields that decoding may alter, so a change in
    // another compared field fails the test.
    KyvFrameData expected = input;
    expected.dataSize = copied.dataSize;
    expected.totalLength = copied.totalLength;
    expected.height = 16;
    expected.data = copied.data;
    EXPECT_TRUE(sameRecord(copied, expected));
}

TEST_F(AudioFrameDecoderTest, CopyModeGrowsTheOutputBufferAndReusesItForSmallerFrames) {
    AudioFrameDecoder decoder;
    std::vector<uint8_t> small(100, 0xFF);
    std::vector<uint8_t> large(400, 0xFF);
    KyvFrameData smallFrame = audioFrame(small);
    KyvFrameData largeFrame = audioFrame(large);

    ASSERT_EQ(decoder.decodeAudioFrame(copied, smallFrame, AudioFrameDecoder::kCopy), 0);
    ASSERT_EQ(decoder.decodeAudioFrame(copied, largeFrame, AudioFrameDecoder::kCopy), 0);
    // After 400 codes the buffer holds 800 bytes. The next frame needs 200, so the address must
    // stay the same and just the size shrinks.
    void* grown = copied.data;
    EXPECT_EQ(copied.dataSize, 800u);
    ASSERT_EQ(decoder.decodeAudioFrame(copied, smallFrame, AudioFrameDecoder::kCopy), 0);
    EXPECT_EQ(copied.data, grown);
    EXPECT_EQ(copied.dataSize, 200u);
}

TEST_F(AudioFrameDecoderTest, ReferenceModePointsAtTheLibrarysSamples) {
    AudioFrameDecoder decoder;
    std::vector<uint8_t> payload = kMuLaw;
    KyvFrameData input = audioFrame(payload);
    // A separate record, because the fixture frees copied.data and these samples belong to the
    // library. They are read while the decoder still exists.
    KyvFrameData referenced{};
    ASSERT_EQ(decoder.decodeAudioFrame(referenced, input, AudioFrameDecoder::kReference), 0);
    EXPECT_NE(referenced.data, input.data);
    EXPECT_EQ(samplesOf(referenced), kMuLawValues);
}

TEST_F(AudioFrameDecoderTest, PcmPassesThroughUnchanged) {
    AudioFrameDecoder decoder;
    std::vector<uint8_t> payload{1, 2, 3, 4, 5, 6};
    for (uint32_t codec : {PUX_AUDIO_CODEC_PCM16, PUX_AUDIO_CODEC_PCM16_ALT}) {
        KyvFrameData input = audioFrame(payload, codec);
        ASSERT_EQ(decoder.decodeAudioFrame(copied, input, AudioFrameDecoder::kCopy), 0) << codec;
        // PCM is already in the output format, so the 6 bytes must come out as they went in.
        EXPECT_EQ(
            std::vector<uint8_t>(static_cast<uint8_t*>(copied.data), static_cast<uint8_t*>(copied.data) + 6),
            payload);
    }
}

TEST_F(AudioFrameDecoderTest, FramesOutOfBoundsOrUndecodableLeaveTheOutputAsItWas) {
    AudioFrameDecoder decoder;
    std::vector<uint8_t> payload = kMuLaw;
    // A good decode first, so that the failures below have a filled output they could damage.
    ASSERT_EQ(decoder.decodeAudioFrame(copied, audioFrame(payload), AudioFrameDecoder::kCopy), 0);
    const KyvFrameData before = copied;

    // The data address holds 5 bytes whatever the size field says: a copy would be caught by the sanitizer.
    KyvFrameData tooLarge = audioFrame(payload);
    // 2u << 20 is 2097152 bytes, a size that must be refused before any data is read.
    tooLarge.dataSize = 2u << 20;
    KyvFrameData farChannel = audioFrame(payload);
    farChannel.channel = 64;
    KyvFrameData noData = audioFrame(payload);
    noData.data = nullptr;
    KyvFrameData unknownCodec = audioFrame(payload, 99);
    for (const KyvFrameData& input : {tooLarge, farChannel, noData, unknownCodec}) {
        EXPECT_NE(decoder.decodeAudioFrame(copied, input, AudioFrameDecoder::kCopy), 0);
        // The record must match in each compared field, including the buffer address, so a failed
        // call may neither clear nor replace the earlier output.
        EXPECT_TRUE(sameRecord(copied, before));
    }
    // Mode 2 is neither copy nor reference and must be refused although the frame itself is good.
    EXPECT_NE(decoder.decodeAudioFrame(copied, audioFrame(payload), 2), 0);

    KyvFrameData lastChannel = audioFrame(payload);
    // Channel 63 is the last one accepted, against the refused 64 above.
    lastChannel.channel = 63;
    EXPECT_EQ(decoder.decodeAudioFrame(copied, lastChannel, AudioFrameDecoder::kCopy), 0);
}

TEST_F(AudioFrameDecoderTest, StreamsOfTheSameChannelDecodeAtTheSameTime) {
    // Both threads use channel 5 but opposite codes, 0x80 for 32124 and 0x00 for -32124. State
    // shared between the decoders would put a wrong value among the 4000 samples. Each thread has
    // its own decoder, output and result flag, and the flags are read after the joins.
    auto run = [](uint8_t code, int16_t value, bool* allRight) {
        AudioFrameDecoder decoder;
        std::vector<uint8_t> payload(4000, code);
        KyvFrameData input = audioFrame(payload);
        KyvFrameData output{};
        for (int i = 0; i < 200 && *allRight; ++i) {
            *allRight = decoder.decodeAudioFrame(output, input, AudioFrameDecoder::kCopy) == 0 &&
                        samplesOf(output) == std::vector<int16_t>(4000, value);
        }
        std::free(output.data);
    };
    bool firstRight = true;
    bool secondRight = true;
    std::thread first(run, uint8_t(0x80), int16_t(32124), &firstRight);
    std::thread second(run, uint8_t(0x00), int16_t(-32124), &secondRight);
    first.join();
    second.join();
    EXPECT_TRUE(firstRight);
    EXPECT_TRUE(secondRight);
}

// Uses TEST rather than the fixture so that nothing starts the library. The output pointer must
// stay null, which also leaves nothing to free.
TEST(AudioFrameDecoderWithoutLibrary, DecodingFailsWhenTheLibraryIsNotStarted) {
    AudioFrameDecoder decoder;
    std::vector<uint8_t> payload = kMuLaw;
    KyvFrameData output{};
    EXPECT_NE(decoder.decodeAudioFrame(output, audioFrame(payload), AudioFrameDecoder::kCopy), 0);
    EXPECT_EQ(output.data, nullptr);
}
