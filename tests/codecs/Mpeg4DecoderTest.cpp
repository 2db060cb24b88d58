/*
 * Runs Mpeg4Decoder on a fake codec core, so the tests see what the decoder hands to the core and
 * how it turns the core's answers into statuses. The fixture owns the core and the init and frame
 * records. A test fills in init before create(), because the settings are read when the core is
 * opened, and then scripts the core and calls decode(). Results are read back from the frame
 * record, the in-out length and the values the fake recorded.
 */
#include "Mpeg4Decoder.h"
#include "FakeDcxCore.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class Mpeg4DecoderTest : public testing::Test {
protected:
    // The function table is static, yet its calls show up in the core member, so that object has
    // to exist before the decoder is created.
    std::unique_ptr<Mpeg4Decoder> create() {
        return std::unique_ptr<Mpeg4Decoder>(Mpeg4Decoder::create(FakeDcxCore::functions, init));
    }

    uint8_t* decode(Mpeg4Decoder& decoder) {
        // The decoder can overwrite the length, as with the -3 below, so it is set again before
        // each call.
        lengthInOut = 100;
        return decoder.decode(data, &lengthInOut, frame);
    }

    FakeDcxCore core{48, 32};
    DecoderInitInfo init{};
    DecoderFrameInfo frame{};
    uint8_t data[100]{};
    int32_t lengthInOut = 0;
};

} // namespace

TEST_F(Mpeg4DecoderTest, OpensTheMpeg4CoreWithLowDelayAndTheRecordsSettings) {
    uint8_t configuration[396]{};
    init.key0 = 7;
    init.key1 = 8;
    init.sideInfoEnabled = 1;
    init.sideInfoParam = configuration;
    init.threadCount = 4;
    auto decoder = create();
    ASSERT_NE(decoder, nullptr);
    EXPECT_EQ(init.status, DECODER_STATUS_OK);
    EXPECT_EQ(core.openedCodecId, DCX_CODEC_MPEG4);
    const DcxCodecContext& opened = core.openedWith;
    EXPECT_EQ(opened.flags, uint32_t{DCX_FLAG_EMU_EDGE | DCX_FLAG_LOW_DELAY});
    // Four threads were asked for above, but the core must be opened with 0.
    EXPECT_EQ(opened.threadCount, 0);
    EXPECT_EQ(opened.keyMode, DCX_KEY_MODE_KEYED);
    EXPECT_EQ(opened.key0, 7u);
    EXPECT_EQ(opened.key1, 8u);
    EXPECT_NE(opened.sideData, nullptr);
    EXPECT_EQ(opened.sideDataParam, configuration);
}

// Side data is asked for but no configuration given: no block, and the side-info word stays as it was.
TEST_F(Mpeg4DecoderTest, SideDataWithoutConfigurationLeavesSideInfoAlone) {
    init.sideInfoEnabled = 1;
    auto decoder = create();
    ASSERT_NE(decoder, nullptr);
    EXPECT_EQ(core.openedWith.sideData, nullptr);
    // 5 and the core's 99 differ, so copying the core's word into the frame would be noticed.
    frame.sideInfo = 5;
    core.sideInfoWord = 99;
    EXPECT_NE(decode(*decoder), nullptr);
    EXPECT_EQ(frame.sideInfo, 5);
}

TEST_F(Mpeg4DecoderTest, CoreVerdictsBecomeStatuses) {
    struct Case {
        FakeDecodeStep step;
        int32_t status;
        int32_t length;
    };
    // A negative core result is a failure even with the picture flag set, and it replaces the
    // length: -3 comes back where 100 went in. A wanted key that is missing gives its own status
    // but still returns the picture.
    const Case cases[] = {
        {{0, 0, 1, 0}, DECODER_STATUS_FAILURE, 100},
        {{-3, 1, 0, 0}, DECODER_STATUS_FAILURE, -3},
        {{0, DCX_GOT_INCOMPLETE, 0, 0}, DECODER_STATUS_INCOMPLETE, 100},
        {{0, 1, 0, 0}, DECODER_STATUS_OK, 100},
        {{0, 1, 0, 5}, DECODER_STATUS_KEY_MISSING, 100},
    };
    auto decoder = create();
    ASSERT_NE(decoder, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "got " << c.step.gotPicture << " key " << c.step.streamKey);
        core.script({c.step});
        const bool pictured = decode(*decoder) != nullptr;
        EXPECT_EQ(pictured, c.status == DECODER_STATUS_OK || c.status == DECODER_STATUS_KEY_MISSING);
        EXPECT_EQ(frame.status, c.status);
        EXPECT_EQ(lengthInOut, c.length);
    }
    // One recorded length per case means the core was called once for each decode, failures
    // included.
    EXPECT_EQ(core.decodedLengths.size(), std::size(cases)) << "no retries in MPEG-4";
}

// A coded size below the shown size must not shrink the buffer under the picture (AddressSanitizer watches).
TEST_F(Mpeg4DecoderTest, BufferHoldsThePictureWhateverTheCodedSize) {
    auto decoder = create();
    ASSERT_NE(decoder, nullptr);
    // At two bytes per pixel, 16x16 would give 512 bytes, while the 48x32 picture needs 3072.
    core.setCodedSize(16, 16);
    uint8_t* picture = decode(*decoder);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(frame.width, 48);
    EXPECT_EQ(frame.height, 32);
}

TEST_F(Mpeg4DecoderTest, DownscaleStatusZeroChangesNothing) {
    // A nonzero start value makes it visible that status 0 leaves the core's setting alone, while
    // status 2 below resets it to 0.
    core.initialDownscale = 9;
    auto decoder = create();
    ASSERT_NE(decoder, nullptr);
    EXPECT_EQ(decoder->setDownscaleStatus(0), DECODER_STATUS_DOWNSCALE_OFF);
    EXPECT_EQ(core.context->downscale, 9);
    EXPECT_EQ(decoder->setDownscaleStatus(2), 0);
    EXPECT_EQ(core.context->downscale, 0);
}
