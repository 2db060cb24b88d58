/*
 * Tests the decoder's own logic against a scripted core, so no real video is needed. Each test
 * sets up the core or the init record, decodes a dummy buffer, then checks the returned picture,
 * the frame status and what the core recorded. The fixture supplies a ready decoder with default
 * settings; tests that need other settings create their own from the same function table.
 */
#include "H264Decoder.h"
#include "FakeDcxCore.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

class H264DecoderTest : public testing::Test {
protected:
    void SetUp() override { decoder.reset(H264Decoder::create(FakeDcxCore::functions, init)); }

    // The decoder writes its result into the length, so it is set anew for each call.
    uint8_t* decode(int32_t length = 100) {
        lengthInOut = length;
        return decoder->decode(data, &lengthInOut, frame);
    }

    // Declared before the decoder, and so destroyed after it: the decoder's cleanup still finds
    // the fake installed.
    FakeDcxCore core{32, 16};
    DecoderInitInfo init{};
    std::unique_ptr<H264Decoder> decoder;
    DecoderFrameInfo frame{};
    uint8_t data[100]{};
    int32_t lengthInOut = 0;
};

} // namespace

TEST_F(H264DecoderTest, OpensTheH264CoreWithTheRecordsSettings) {
    init.key0 = 0x1234;
    init.key1 = 0x5678;
    init.sideInfoEnabled = 1;
    init.threadCount = 3;
    // The fixture's decoder was opened with an empty record. Creating another one overwrites
    // openedWith, so the checks below see these settings.
    decoder.reset(H264Decoder::create(FakeDcxCore::functions, init));
    ASSERT_NE(decoder, nullptr);
    EXPECT_EQ(init.status, DECODER_STATUS_OK);
    EXPECT_EQ(core.openedCodecId, DCX_CODEC_H264);
    const DcxCodecContext& opened = core.openedWith;
    EXPECT_EQ(opened.flags, uint32_t{DCX_FLAG_EMU_EDGE});
    EXPECT_EQ(opened.threadCount, 3);
    EXPECT_EQ(opened.keyMode, DCX_KEY_MODE_KEYED);
    EXPECT_EQ(opened.key0, 0x1234u);
    EXPECT_EQ(opened.key1, 0x5678u);
    EXPECT_NE(opened.sideData, nullptr);
    EXPECT_EQ(opened.sideDataParam, nullptr);
    EXPECT_EQ(opened.sideDataEnabled, 1);
}

TEST_F(H264DecoderTest, FailedCreationReportsAndReleasesEverything) {
    // Releases the fixture's decoder first, so that its own allocations are already balanced. The
    // counters run on through both rounds and must match after each failed creation.
    decoder.reset();
    for (const bool missing : {true, false}) {
        SCOPED_TRACE(missing ? "codec missing" : "open fails");
        core.codecMissing = missing;
        core.openFails = !missing;
        DecoderInitInfo info{};
        EXPECT_EQ(H264Decoder::create(FakeDcxCore::functions, info), nullptr);
        EXPECT_EQ(info.status, missing ? DECODER_STATUS_CODEC_MISSING : DECODER_STATUS_FAILURE);
        EXPECT_EQ(core.frees, core.allocations);
    }
}

TEST_F(H264DecoderTest, DecodedPictureIsReturnedWithSizeAndStatus) {
    // A value other than OK, to prove that decode writes the status.
    frame.status = -1;
    uint8_t* picture = decode();
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(frame.status, DECODER_STATUS_OK);
    EXPECT_EQ(frame.width, 32);
    EXPECT_EQ(frame.height, 16);
    EXPECT_EQ(lengthInOut, 100);
    EXPECT_EQ(decode(), picture) << "the buffer is reused for a picture of the same size";
}

TEST_F(H264DecoderTest, KeyFrameWithoutPictureIsRetriedFourTimesThenGivesUp) {
    // The single step repeats without end: key frame flagged, no picture. Only the decoder's own
    // limit can stop the retries.
    core.script({{0, 0, 1, 0}});
    EXPECT_EQ(decode(77), nullptr);
    EXPECT_EQ(frame.status, DECODER_STATUS_NO_PICTURE);
    // One first attempt plus maxRetries more, each with the caller's length of 77.
    EXPECT_EQ(core.decodedLengths, std::vector<int32_t>(1 + H264Decoder::maxRetries, 77));

    core.decodedLengths.clear();
    EXPECT_EQ(decode(77), nullptr);
    EXPECT_EQ(core.decodedLengths.size(), size_t{1 + H264Decoder::maxRetries}) << "the counter starts afresh";
}

TEST_F(H264DecoderTest, RetryThatYieldsAPictureReturnsIt) {
    // Two answers without a picture, then one with it, give three core calls: the first attempt
    // and two retries.
    core.script({{0, 0, 1, 0}, {0, 0, 1, 0}, {0, 1, 1, 0}});
    EXPECT_NE(decode(), nullptr);
    EXPECT_EQ(frame.status, DECODER_STATUS_OK);
    EXPECT_EQ(core.decodedLengths.size(), 3u);
}

TEST_F(H264DecoderTest, CoreVerdictsBecomeStatuses) {
    // Each case sets one scripted answer against the expected status, returned length and number
    // of core calls. The -5 result outranks its picture flag and reaches the caller as the length.
    // The fault case is flagged as a key frame yet gets one call, so a fault is not retried.
    struct Case {
        FakeDecodeStep step;
        int32_t status;
        int32_t length;
        size_t calls;
    };
    const Case cases[] = {
        {{0, 0, 0, 0}, DECODER_STATUS_NO_PICTURE, 100, 1},
        {{-5, 1, 0, 0}, DECODER_STATUS_FAILURE, -5, 1},
        {{0, DCX_GOT_INCOMPLETE, 0, 0}, DECODER_STATUS_INCOMPLETE, 100, 1},
        {{0, DCX_GOT_FAULT, 1, 0}, DECODER_STATUS_CORE_99, 100, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "got " << c.step.gotPicture << " result " << c.step.result);
        core.decodedLengths.clear();
        core.script({c.step});
        EXPECT_EQ(decode(), nullptr);
        EXPECT_EQ(frame.status, c.status);
        EXPECT_EQ(lengthInOut, c.length);
        EXPECT_EQ(core.decodedLengths.size(), c.calls);
    }
}

TEST_F(H264DecoderTest, KeyVerdictKeepsThePicture) {
    struct Case {
        uint32_t instanceKey;
        uint32_t streamKey;
        int32_t status;
    };
    // The stream's key decides first: 0 means OK whatever key the instance has. With stream key 9,
    // an instance key of 0 is missing and 9 matches; instance key 9 against stream key 8 is a
    // mismatch. The picture is returned in all five cases.
    for (const Case& c : {Case{0, 0, DECODER_STATUS_OK}, Case{0, 9, DECODER_STATUS_KEY_MISSING},
                          Case{9, 9, DECODER_STATUS_KEY_MATCH}, Case{9, 8, DECODER_STATUS_KEY_MISMATCH},
                          Case{9, 0, DECODER_STATUS_OK}}) {
        SCOPED_TRACE(testing::Message() << c.instanceKey << " / " << c.streamKey);
        DecoderInitInfo info{};
        info.key0 = c.instanceKey;
        std::unique_ptr<H264Decoder> keyed(H264Decoder::create(FakeDcxCore::functions, info));
        ASSERT_NE(keyed, nullptr);
        core.script({{0, 1, 0, c.streamKey}});
        int32_t length = 10;
        EXPECT_NE(keyed->decode(data, &length, frame), nullptr);
        EXPECT_EQ(frame.status, c.status);
    }
}

TEST_F(H264DecoderTest, FullDecodeAndScrambledFlagSetTheContextForEachCall) {
    // Flags already in the context must survive. The first call adds the scrambled bit to 0x3, and
    // the second must take it away again instead of letting it stick.
    core.context->streamFlags = 0x3;
    frame.fullDecode = 0;
    frame.flags = DECODE_SCRAMBLED;
    decode();
    frame.fullDecode = 1;
    frame.flags = 0;
    decode();
    ASSERT_EQ(core.contextAtDecode.size(), 2u);
    EXPECT_EQ(core.contextAtDecode[0].discardLevel, DCX_DISCARD_ALL);
    EXPECT_EQ(core.contextAtDecode[0].streamFlags, 0x3u | DCX_STREAM_SCRAMBLED);
    EXPECT_EQ(core.contextAtDecode[1].discardLevel, DCX_DISCARD_NONE);
    EXPECT_EQ(core.contextAtDecode[1].streamFlags, 0x3u);
}

TEST_F(H264DecoderTest, SideInfoIsCopiedOnlyWhenEnabled) {
    core.sideInfoWord = 0x0badcafe;
    // A marker that must still be there after a decode without side info.
    frame.sideInfo = 5;
    decode();
    EXPECT_EQ(frame.sideInfo, 5) << "no side-data block without sideInfoEnabled";

    DecoderInitInfo info{};
    info.sideInfoEnabled = 1;
    std::unique_ptr<H264Decoder> withSide(H264Decoder::create(FakeDcxCore::functions, info));
    int32_t length = 10;
    ASSERT_NE(withSide->decode(data, &length, frame), nullptr);
    EXPECT_EQ(frame.sideInfo, 0x0badcafe);
}

TEST_F(H264DecoderTest, InvalidLengthIsRefusedBeforeTheCore) {
    // A negative length, null data and a null length pointer are refused in turn. The empty
    // decodedLengths at the end shows that none of them reached the core.
    int32_t negative = -1;
    EXPECT_EQ(decoder->decode(data, &negative, frame), nullptr);
    EXPECT_EQ(frame.status, DECODER_STATUS_FAILURE);
    int32_t some = 10;
    EXPECT_EQ(decoder->decode(nullptr, &some, frame), nullptr);
    EXPECT_EQ(decoder->decode(data, nullptr, frame), nullptr);
    EXPECT_TRUE(core.decodedLengths.empty());
}

TEST_F(H264DecoderTest, MasksAreBlankedAfterConversion) {
    const uint8_t grid[1] = {0x01};
    frame.flags = DECODE_MASK_GRID;
    // On input, width and height give the grid's cell counts. The decode replaces them with the
    // picture size, so 2 becomes 32.
    frame.width = 2;
    frame.height = 2;
    frame.mask.gridBitmap = grid;
    uint8_t* picture = decode();
    ASSERT_NE(picture, nullptr);
    ASSERT_EQ(frame.width, 32);
    // The first of 2x2 cells covers the top-left 16x8 pixels.
    const uint8_t black[4] = {0x00, 0x80, 0x00, 0x80};
    for (int row = 0; row < 16; ++row) {
        // A row is 32 pixels of 2 bytes, hence 64. The first four bytes are two pixels in the
        // masked cell, black in rows 0 to 7 and untouched from row 8. Offset 60 is the last two
        // pixels of the row, outside the mask throughout.
        const uint8_t* pair = picture + row * 64;
        EXPECT_EQ(std::memcmp(pair, black, 4) == 0, row < 8) << "row " << row;
        EXPECT_EQ(std::memcmp(pair + 60, black, 4) == 0, false) << "row " << row;
    }
}
