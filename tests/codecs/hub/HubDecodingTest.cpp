// The hub decodes what the plug-ins decode, picture for picture, and the name or FourCC a handle was
// opened with decides what its packets must carry.
#include "HubFixture.h"

#include <algorithm>

using namespace hubtest;

namespace {

// Feeds the stream to the hub and to the plug-in side by side: each call gives the same picture, or none.
void expectSamePicturesAsPlugin(PuxCodecHandle* handle, const char* pluginFile, const EncodedTestStream& stream) {
    // One plug-in instance and one handle take the whole stream in order, because later pictures
    // may be predicted from earlier ones. The handle should therefore be newly acquired, so that
    // both sides start from the same state.
    DecoderPluginModule plugin(pluginFile);
    ASSERT_EQ(plugin.error(), "");
    DecoderInitInfo init{};
    init.threadCount = 1;
    void* decoder = plugin.initDecoder(&init);
    ASSERT_NE(decoder, nullptr);
    const size_t pictureSize = size_t(stream.width()) * stream.height() * 2;
    size_t pictures = 0;
    for (const Bytes& unit : stream.accessUnits()) {
        DecoderFrameInfo info{};
        info.fullDecode = 1;
        int32_t length = int32_t(unit.size());
        const uint8_t* expected = plugin.decodeFrame(decoder, unit.data(), &length, &info);
        // The output gets 16 bytes more than a picture needs. They must still hold the untouched
        // value afterwards, which shows a write past the picture.
        const HubDecoding hub = decodeThroughHub(handle, unit, pictureSize + 16);
        if (expected == nullptr) {
            // When the plug-in gives no picture, the hub must pass on the plug-in's status as its
            // result and leave the whole output alone.
            EXPECT_EQ(hub.result, info.status);
            EXPECT_EQ(hub.output, Bytes(pictureSize + 16, untouched));
            continue;
        }
        ++pictures;
        EXPECT_EQ(hub.result, PUX_OK);
        EXPECT_TRUE(std::equal(expected, expected + pictureSize, hub.output.begin())) << "picture " << pictures;
        EXPECT_EQ(Bytes(hub.output.begin() + pictureSize, hub.output.end()), Bytes(16, untouched));
    }
    // Keeps the test from passing on a stream that hardly decodes: of 20 access units at least 11
    // must give a picture.
    EXPECT_GT(pictures, stream.accessUnits().size() / 2);
    plugin.freeDecoder(decoder);
    const PuxCodecParam param = paramsOf(handle);
    EXPECT_EQ(std::make_pair(param.width, param.height), std::make_pair(stream.width(), stream.height()));
}

// JPEG plug-ins take one picture per packet: the hub gives the same picture as a fresh plug-in instance.
void expectSamePictureAsPlugin(PuxCodecHandle* handle, const char* pluginFile, const Bytes& picture,
                               uint32_t request, uint8_t flags, int width, int height) {
    DecoderPluginModule plugin(pluginFile);
    ASSERT_NE(plugin.decodeFrame, nullptr) << plugin.error();
    DecoderFrameInfo info{};
    info.fullDecode = 1;
    // The same wish reaches the two sides in different forms: as flags in the plug-in's frame
    // record and as the request argument of the hub's call.
    info.flags = flags;
    const Bytes expected = decodeWithPlugin(plugin, picture, info);
    // YUY2 takes two bytes a pixel, so an 80 x 60 picture has 9600 bytes. This also stops the test
    // when the plug-in gives no picture, since the hub would then be compared with nothing.
    ASSERT_EQ(expected.size(), size_t(width) * height * 2);
    const HubDecoding hub = decodeThroughHub(handle, picture, expected.size(), request);
    EXPECT_EQ(hub.result, PUX_OK);
    EXPECT_TRUE(hub.output == expected);
    const PuxCodecParam param = paramsOf(handle);
    EXPECT_EQ(std::make_pair(param.width, param.height), std::make_pair(width, height));
}

} // namespace

TEST_F(HubTest, H264AndMpeg4DecodeAsTheirPlugins) {
    const std::unique_ptr<EncodedTestStream> h264 =
        std::make_unique<EncodedTestStream>("-c:v libx264", "h264", 176, 144, 20);
    const std::unique_ptr<EncodedTestStream> mpeg4 = encodeMpeg4Stream(20);
    ASSERT_EQ(h264->error(), "");
    ASSERT_EQ(mpeg4->error(), "");
    {
        SCOPED_TRACE("H.264");
        expectSamePicturesAsPlugin(PUX_AcquireCodec("H264", PUX_MODE_DECODER), "HDec10.so", *h264);
    }
    {
        SCOPED_TRACE("MPEG-4");
        expectSamePicturesAsPlugin(PUX_AcquireCodec("XviD", PUX_MODE_DECODER), "MDec10.so", *mpeg4);
    }
}

TEST_F(HubTest, JpegAndMxpegDecodeAsTheirPlugins) {
    const Bytes jpeg = encodeJpegPicture(640, 480);
    ASSERT_FALSE(jpeg.empty());
    {
        SCOPED_TRACE("Ijpeg");
        expectSamePictureAsPlugin(PUX_AcquireCodec("Ijpeg", PUX_MODE_DECODER), "JDec20.so", jpeg, 0, 0, 640, 480);
    }
    {
        SCOPED_TRACE("Ijpeg, eighth size");
        // An eighth of 640 x 480 is 80 x 60, and the handle's parameters must report this reduced
        // size after decoding.
        expectSamePictureAsPlugin(PUX_AcquireCodec("Ijpeg", PUX_MODE_DECODER), "JDec20.so", jpeg,
                                  PUX_REQUEST_EIGHTH_SIZE, DECODE_EIGHTH_SIZE, 80, 60);
    }
    {
        SCOPED_TRACE("Mxpeg");
        expectSamePictureAsPlugin(PUX_AcquireCodec("Mxpeg", PUX_MODE_DECODER), "XDec10.so", mxpegKeyFrame(jpeg), 0,
                                  0, 640, 480);
    }
}

// Each name or FourCC shown by what its handle accepts.
TEST_F(HubTest, NamesAndFourCCsChooseKeysAndHeaders) {
    // One access unit is enough here, as each handle decodes a single packet.
    const std::unique_ptr<EncodedTestStream> mpeg4 = encodeMpeg4Stream(1);
    const std::unique_ptr<EncodedTestStream> h264 = encodeH264Stream(1);
    ASSERT_EQ(mpeg4->error(), "");
    ASSERT_EQ(h264->error(), "");
    const Bytes& mpeg4Unit = mpeg4->accessUnits().front();
    const Bytes& h264Unit = h264->accessUnits().front();
    const Bytes jpeg = encodeJpegPicture(streamWidth, streamHeight);
    const Bytes header = ExtendedHeader{.length = 8}.bytes();

    struct Case {
        const char* opened;
        PuxCodecHandle* handle;
        Bytes packet;
        int result;
    };
    // All handles are acquired while the list is built and stay open together until the fixture
    // closes the hub. The pairs with and without a header send the same payload, so the missing
    // header alone turns the result into PUX_BAD_EXTENDED_HEADER. For MP4W the extended header
    // comes first and the key prefix after it.
    const std::vector<Case> cases{
        {"RE4ZEDE", PUX_AcquireCodec("RE4ZEDE", PUX_MODE_DECODER), mpeg4KeyPrefix(0, 0x1234) + mpeg4Unit,
         PUX_KEY_MATCH},
        {"264DADE", PUX_AcquireCodec("264DADE", PUX_MODE_DECODER), h264Unit, PUX_KEY_MATCH},
        {"XVID", open4CC("XVID"), mpeg4Unit, PUX_OK},
        {"MP4S", open4CC("MP4S"), mpeg4KeyPrefix(0, 7) + mpeg4Unit, PUX_KEY_MATCH},
        {"MP4W", open4CC("MP4W"), header + mpeg4KeyPrefix(0, 7) + mpeg4Unit, PUX_KEY_MATCH},
        {"MP4W without header", open4CC("MP4W"), mpeg4KeyPrefix(0, 7) + mpeg4Unit, PUX_BAD_EXTENDED_HEADER},
        {"264U", open4CC("264U"), header + h264Unit, PUX_OK},
        {"264U without header", open4CC("264U"), h264Unit, PUX_BAD_EXTENDED_HEADER},
        {"IZWW", open4CC("IZWW"), header + jpeg, PUX_OK},
        {"IZWW without header", open4CC("IZWW"), jpeg, PUX_BAD_EXTENDED_HEADER},
        {"]XWW", open4CC("]XWW"), header + mxpegKeyFrame(jpeg), PUX_OK},
        {"]XWW without header", open4CC("]XWW"), mxpegKeyFrame(jpeg), PUX_BAD_EXTENDED_HEADER},
    };
    for (const Case& test : cases) {
        ASSERT_NE(test.handle, nullptr) << test.opened;
        // Only the result is compared. Whether the pictures are right is left to the tests that
        // decode beside the plug-ins.
        EXPECT_EQ(decodeThroughHub(test.handle, test.packet, streamPictureSize).result, test.result) << test.opened;
    }
    // The handle reports the FourCC of its codec and not the one it was opened with: IZWW comes
    // back as IJPG.
    EXPECT_EQ(fourCCText(PUX_GetFourCC(open4CC("IZWW"))), "IJPG");
    EXPECT_EQ(fourCCText(PUX_GetFourCC(open4CC("]XWW"))), "MXPG");
    EXPECT_EQ(fourCCText(PUX_GetFourCC(open4CC("MP4W"))), "XVID");
}

TEST_F(HubTest, JpguGivesThePictureBottomRowFirst) {
    const Bytes jpeg = encodeJpegPicture(streamWidth, streamHeight);
    PuxCodecHandle* handle = open4CC("JPGU");
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(fourCCText(PUX_GetFourCC(handle)), "IJPG");
    DecoderPluginModule plugin("JDec20.so");
    DecoderFrameInfo info{};
    const Bytes topDown = decodeWithPlugin(plugin, jpeg, info);
    ASSERT_EQ(topDown.size(), streamPictureSize);
    // A JPGU packet is sent with an extended header, while the plug-in above gets the bare JPEG.
    const HubDecoding hub = decodeThroughHub(handle, ExtendedHeader{.length = 8}.bytes() + jpeg, streamPictureSize);
    ASSERT_EQ(hub.result, PUX_OK);
    const size_t row = streamWidth * 2;
    // A row is 176 * 2 = 352 bytes. Row 0 of the plug-in's picture must equal the last 352 bytes
    // of the hub's output, and row 143 the first 352. Counting back from end() works only because
    // the output is exactly one picture long.
    for (int y = 0; y < streamHeight; ++y) {
        ASSERT_TRUE(std::equal(topDown.begin() + y * row, topDown.begin() + (y + 1) * row,
                               hub.output.end() - (y + 1) * row))
            << "row " << y;
    }
}
