// Decoding straight into the caller's picture buffer: the JPEG plug-in's picture is the one its own buffer
// would have held, a buffer that cannot grow is refused, and plug-ins without that export keep their copy.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "CapturedProgram.h"
#include "DecoderPlugin.h"
#include "generic/mediaCodec/FourCC.h"
#include "generic/mediaCodec/PictureBuffer.h"
#include "generic/mediaCodec/QuorNewUltraVideoCodec.h"
#include "generic/mediaCodec/VideoDecoderPlugins.h"
#include "generic/mediaCodec/VideoOutputFormat.h"

using namespace Quor;

namespace {

using Bytes = std::vector<uint8_t>;

constexpr uint32_t kYuy2 = VideoOutputFormat::kYuy2;
constexpr uint32_t kRgb3 = VideoOutputFormat::kRgb3;
constexpr uint32_t kMjpg = makeFourCC("MJPG");

// A growable buffer that counts its growth, or one that never grows.
class TestPictureBuffer : public PictureBuffer {
public:
    explicit TestPictureBuffer(bool canGrow = true) : canGrow_(canGrow) {}

    uint8_t* data() const override { return bytes_.empty() ? nullptr : const_cast<uint8_t*>(bytes_.data()); }
    uint32_t capacity() const override { return static_cast<uint32_t>(bytes_.size()); }
    // Counts refused calls as well as calls that need no growth, so the tests can see how often
    // the codec asks. Growing replaces the old content with 0xAA, so bytes the decoder leaves
    // unwritten would differ from the expected picture. The buffer never shrinks.
    bool reserve(uint64_t size) override {
        ++reserveCalls;
        if (!canGrow_)
            return false;
        if (size > bytes_.size())
            bytes_.assign(size, 0xAA);
        return true;
    }

    int reserveCalls = 0;

private:
    bool canGrow_;
    Bytes bytes_;
};

struct Decoded {
    // Starts as a failure, since 0 means success.
    int result = 1;
    const uint8_t* address = nullptr;
    Bytes picture;
    DecoderFrameInfo info{};
};

// Copies the pixels at once, while the buffer they lie in still holds this picture. The address is
// kept just for comparing where the picture was. After a failure no pixels are read.
Decoded copy(int result, const uint8_t* picture, const DecoderFrameInfo& info, uint32_t format) {
    Decoded decoded;
    decoded.result = result;
    decoded.address = picture;
    decoded.info = info;
    if (result == 0)
        decoded.picture.assign(picture, picture + VideoOutputFormat::pictureSize(format, info.width, info.height));
    return decoded;
}

// Decodes without offering a buffer, which gives the reference picture for the comparisons.
Decoded decodeOwn(QuorNewUltraVideoCodec& codec, uint32_t fourCC, const Bytes& data, uint32_t format) {
    const uint8_t* picture = nullptr;
    DecoderFrameInfo info{};
    const int result = codec.decodePicture(fourCC, data.data(), static_cast<int32_t>(data.size()),
                                           picture, info, format);
    return copy(result, picture, info, format);
}

// Offers the target buffer, but the codec decides whether to use it; the returned address tells
// which way it went.
Decoded decodeInto(QuorNewUltraVideoCodec& codec, uint32_t fourCC, const Bytes& data, PictureBuffer& target,
                   uint32_t format) {
    const uint8_t* picture = nullptr;
    DecoderFrameInfo info{};
    const int result = codec.decodePictureInto(fourCC, data.data(),
                                               static_cast<int32_t>(data.size()), target, picture, info, format);
    return copy(result, picture, info, format);
}

// Has ffmpeg draw one frame of its test pattern and write it to standard output as a JPEG. If the
// program gives no result the bytes are empty, so a caller should check for that before blaming
// the decoder.
Bytes jpegOf(const std::string& size, const char* pixelFormat) {
    std::optional<Bytes> jpeg = testsupport::CapturedProgram::run(
        {"ffmpeg", "-loglevel", "error", "-f", "lavfi", "-i", "testsrc2=s=" + size, "-frames:v", "1",
         "-pix_fmt", pixelFormat, "-f", "mjpeg", "-"});
    return jpeg.value_or(Bytes{});
}

class JpegIntoPictureBuffer : public ::testing::Test {
protected:
    void SetUp() override { VideoDecoderPlugins::loadVideoDecoders(); }
    void TearDown() override { VideoDecoderPlugins::unloadVideoDecoders(); }
};

class PluginsWithoutDecodeInto : public ::testing::Test {
protected:
    // Loads the plug-ins from the test directory instead of the usual ones; they are unloaded
    // after each test so that the other fixture starts afresh.
    void SetUp() override { VideoDecoderPlugins::loadVideoDecodersFrom(QUOR_TEST_PLUGIN_DIR); }
    void TearDown() override { VideoDecoderPlugins::unloadVideoDecoders(); }
};

} // namespace

// The buffer grows once to the first picture's size and is then reused; a smaller picture fits in it.
TEST_F(JpegIntoPictureBuffer, JpegPicturesGoIntoTheBufferByteForByteAsTheCopyWouldHaveThem) {
    // The largest picture comes first. At two bytes a pixel 70x46 needs 6440 bytes and 48x32 needs
    // 3072, so the later pictures fit without growth. The last has odd sides, which tests the
    // rounding of shared colour samples.
    const Bytes pictures[] = {jpegOf("70x46", "yuvj420p"), jpegOf("48x32", "yuvj420p"),
                              jpegOf("33x17", "yuvj420p")};
    // Two codecs, so that the reference picture and the direct one share no decoder object.
    QuorNewUltraVideoCodec own;
    QuorNewUltraVideoCodec into;
    TestPictureBuffer target;
    for (const Bytes& jpeg : pictures) {
        ASSERT_FALSE(jpeg.empty());
        const Decoded expected = decodeOwn(own, kMjpg, jpeg, kYuy2);
        const Decoded direct = decodeInto(into, kMjpg, jpeg, target, kYuy2);
        ASSERT_EQ(expected.result, 0);
        ASSERT_EQ(direct.result, 0);
        EXPECT_EQ(direct.address, target.data());
        EXPECT_NE(expected.address, target.data());
        EXPECT_EQ(direct.picture, expected.picture);
        EXPECT_EQ(direct.info.width, expected.info.width);
        EXPECT_EQ(direct.info.height, expected.info.height);
        EXPECT_EQ(direct.info.status, DECODER_STATUS_OK);
    }
    // reserve() counts each call, so the codec must compare the capacity itself and ask just for
    // the first picture.
    EXPECT_EQ(target.reserveCalls, 1);
}

TEST_F(JpegIntoPictureBuffer, ABufferThatCannotGrowIsRefusedAndNothingIsWritten) {
    QuorNewUltraVideoCodec codec;
    TestPictureBuffer fixed(false);
    const Decoded refused = decodeInto(codec, kMjpg, jpegOf("70x46", "yuvj420p"), fixed, kYuy2);
    EXPECT_EQ(refused.result, QuorNewUltraVideoCodec::kNoRoom);
    // One request, one refusal: the codec must not try again, nor fall back to its own buffer and
    // report success.
    EXPECT_EQ(fixed.reserveCalls, 1);
    EXPECT_EQ(fixed.data(), nullptr);
}

// Pictures the SDK converts after decoding still come from the plug-in's own buffer.
TEST_F(JpegIntoPictureBuffer, Rgb3PicturesAreNotDecodedIntoTheBuffer) {
    const Bytes jpeg = jpegOf("70x46", "yuvj420p");
    QuorNewUltraVideoCodec own;
    QuorNewUltraVideoCodec into;
    TestPictureBuffer target;
    const Decoded expected = decodeOwn(own, kMjpg, jpeg, kRgb3);
    const Decoded converted = decodeInto(into, kMjpg, jpeg, target, kRgb3);
    ASSERT_EQ(converted.result, 0);
    EXPECT_EQ(converted.picture, expected.picture);
    // The buffer is not even asked to grow, so the decision falls before any room is requested.
    EXPECT_EQ(target.reserveCalls, 0);
}

TEST_F(PluginsWithoutDecodeInto, DeliverFromTheirOwnBuffer) {
    QuorNewUltraVideoCodec codec;
    TestPictureBuffer target;
    // The test plug-in answers these two bytes with four grey pixels: in YUY2 each pixel has a
    // brightness byte, here 200, followed by a colour byte, here the neutral 128. That makes the 8
    // bytes expected below.
    const Decoded decoded = decodeInto(codec, kMjpg, {'P', 200}, target, kYuy2);
    ASSERT_EQ(decoded.result, 0);
    EXPECT_EQ(decoded.picture, (Bytes{200, 128, 200, 128, 200, 128, 200, 128}));
    EXPECT_NE(decoded.address, nullptr);
    // Without the export for direct decoding the target stays untouched, and the call still
    // succeeds with the plug-in's own picture.
    EXPECT_EQ(target.reserveCalls, 0);
    EXPECT_EQ(target.data(), nullptr);
}
