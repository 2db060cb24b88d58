/*
 * Drives the hub's H.264 encoder from raw pictures to a finished stream and checks both ends of
 * that path. Parameters go in through setH264, pictures pass one at a time through
 * PUX_EncodeFrame, and the result is judged by probing and PSNR or by the settings the encoder
 * library recorded. The library's encoder is set up by the first picture, not by opening the
 * handle, so a bad size or format shows as the result of an encode call. A successful set-up also
 * rewrites the instance's quality, so some tests read the parameters back after encoding.
 */
#include "HubEncoding.h"
#include "HubFixture.h"
#include "ZdnHE50.h"

#include <algorithm>
#include <random>
#include <string>

using namespace hubtest;

namespace {

// After a failure the stream and the flags cover just the pictures before the failing one; with no
// picture at all the result stays PUX_OK.
struct H264Encoding {
    int result = PUX_OK;
    Bytes stream;                   // every picture's output, one after another
    std::vector<int32_t> keyFrames; // the flag each call returned
};

// Encodes the pictures one by one; the first asks for a key frame.
H264Encoding encodePictures(PuxCodecHandle* encoder, const Bytes& pictures, size_t pictureSize,
                            size_t budget) {
    H264Encoding encoding;
    // PUX_EncodeFrame is not told this size, so the budget has to cover whatever it may write. The
    // callers pass four bytes a pixel.
    Bytes output(budget);
    // A trailing part shorter than a picture is left out. The picture size must not be 0, or the
    // loop would never advance.
    for (size_t at = 0; at + pictureSize <= pictures.size(); at += pictureSize) {
        int32_t size = 0;
        // The flag works both ways: it asks for a key frame going in and tells whether one was
        // made coming out.
        int32_t keyFrame = at == 0 ? 1 : 0;
        encoding.result = PUX_EncodeFrame(encoder, pictures.data() + at, output.data(), &size, &keyFrame);
        if (encoding.result != PUX_OK) {
            break;
        }
        encoding.stream.insert(encoding.stream.end(), output.begin(), output.begin() + size);
        encoding.keyFrames.push_back(keyFrame);
    }
    return encoding;
}

// Searches raw bytes because libx264 writes its options as plain text into the stream, between
// binary units.
bool holds(const Bytes& bytes, const std::string& text) {
    return std::search(bytes.begin(), bytes.end(), text.begin(), text.end()) != bytes.end();
}

// Returns an all-zero block when the function can't be found in the library, so a check for a
// value such as quantizerStep 1 fails instead of the call crashing.
ZdnH264Param lastParam() {
    ZdnH264Param param{};
    auto lastRecords = standInCall<decltype(&ZdnHE50_lastRecords)>("ZdnHE50.so", "ZdnHE50_lastRecords");
    if (lastRecords != nullptr) {
        lastRecords(&param, nullptr);
    }
    return param;
}

void setH264(PuxCodecParam& p, uint32_t format, int width, int height, int quality) {
    p.pixelFormat = format;
    p.width = width;
    p.height = height;
    p.quality = quality;
    // The tests rely on this interval: ten pictures hold a single key frame, and the recorded key
    // frame limits are compared with 10.
    p.keyFrameInterval = 10;
}

} // namespace

TEST_F(HubTest, H264EncodesPicturesThatFfmpegDecodes) {
    constexpr int width = 640;
    constexpr int height = 480;
    // YUY2 takes two bytes a pixel, so a picture is 640 * 480 * 2 = 614400 bytes.
    const size_t pictureSize = size_t(width) * height * 2;
    const Bytes pictures = testsrcPictures(width, height, 10, "yuyv422");
    ASSERT_EQ(pictures.size(), 10 * pictureSize);
    PuxCodecHandle* encoder =
        openEncoder("H264", [](PuxCodecParam& p) { setH264(p, fourCC("YUY2"), width, height, 90); });
    ASSERT_NE(encoder, nullptr);

    const H264Encoding encoding = encodePictures(encoder, pictures, pictureSize, pictureSize * 2);
    ASSERT_EQ(encoding.result, PUX_OK);
    ASSERT_EQ(encoding.keyFrames.size(), 10u);
    EXPECT_EQ(encoding.keyFrames[0], 1);
    // With an interval of 10, pictures 0 to 9 form one group, so the requested key frame has to be
    // the only one.
    EXPECT_EQ(std::count(encoding.keyFrames.begin(), encoding.keyFrames.end(), 1), 1);

    testsupport::ScratchFolder folder;
    const std::string stream = folder.write("pictures.h264", encoding.stream);
    const std::string raw = folder.write("pictures.yuv", pictures);
    const std::optional<ProbedStream> probed = probeStream(stream, "h264");
    ASSERT_TRUE(probed.has_value());
    EXPECT_EQ(probed->codec, "h264");
    EXPECT_EQ(probed->width, width);
    EXPECT_EQ(probed->height, height);
    EXPECT_EQ(probed->frames, 10);
    // The stream is compared with the pictures that went in, so swapped chroma or shifted lines
    // fail here even if the stream decodes without errors.
    EXPECT_GT(lowestPsnr(stream, "h264", raw, width, height, "yuyv422"), 30.0);

    EXPECT_EQ(paramsOf(encoder).quality, 65) << "quality 90 is taken as 90 / 2 + 20";
    // libx264 raises a quantizer step below 2 to 2; the step of 1 reaches it (see the quality table).
    for (const char* option : {"qpmin=24", "qpmax=29", "qpstep=2", "bitrate=2535", "keyint=10"}) {
        EXPECT_TRUE(holds(encoding.stream, option)) << option;
    }
    EXPECT_EQ(lastParam().quantizerStep, 1);
    // PUX_SetParam accepts a width of 0; the refusal comes with the next picture.
    EXPECT_EQ(changeParams(encoder, [](PuxCodecParam& p) { p.width = 0; }), PUX_OK);
    int32_t size = 0;
    int32_t keyFrame = 0;
    Bytes output(pictureSize);
    EXPECT_EQ(PUX_EncodeFrame(encoder, pictures.data(), output.data(), &size, &keyFrame), PUX_BAD_ARGUMENT);
}

TEST_F(HubTest, H264QualityChoosesQuantizerAndBitRate) {
    struct Case {
        int quality;
        int quantizer; // 0: the library's default
        int bitRate;   // at 320 x 240
    };
    // From 95 down to 40 the rates fit (quality / 2 + 20) * 13 in whole numbers: 95 gives 67 * 13
    // = 871 and 65 gives 52 * 13 = 676. At 35 and 25 the quality is used as it is: 35 * 13 = 455.
    // The rows for 100, 0 and -1 don't follow either rule.
    const Case cases[] = {{100, 20, 1870}, {95, 24, 871}, {65, 29, 676}, {55, 30, 611}, {45, 31, 546},
                          {40, 31, 520},   {35, 32, 455}, {25, 33, 325}, {0, 34, 6},    {-1, 0, 6}};
    ZdnH264Param defaults{};
    auto paramDefault = standInCall<decltype(&x264_param_default)>("ZdnHE50.so", "x264_param_default");
    ASSERT_NE(paramDefault, nullptr);
    paramDefault(&defaults);
    // One buffer serves all three sizes: the largest, 352 x 480, needs 337920 of these 614400
    // bytes. The content is plain mid grey, since the settings matter here and not the picture.
    const Bytes picture(640 * 480 * 2, 0x80);
    Bytes output(640 * 480 * 4);
    for (const Case& c : cases) {
        // The rate goes up in steps, not in proportion to the area: 352 x 480 has 2.2 times the
        // pixels of 320 x 240 but gets exactly twice the rate.
        for (const auto& [width, height, factor] : {std::tuple{320, 240, 1}, {352, 480, 2}, {640, 240, 2}}) {
            SCOPED_TRACE(testing::Message() << "quality " << c.quality << " at " << width << " x " << height);
            PuxCodecHandle* encoder = openEncoder("H264", [&](PuxCodecParam& p) {
                setH264(p, fourCC("YUY2"), width, height, c.quality);
                p.key0 = 0x1234;
                p.key1 = 0x5678;
            });
            ASSERT_NE(encoder, nullptr);
            int32_t size = 0;
            int32_t keyFrame = 1;
            ASSERT_EQ(PUX_EncodeFrame(encoder, picture.data(), output.data(), &size, &keyFrame), PUX_OK);
            // Has to come after the encode call, which sets the library's encoder up, and before
            // the next handle does the same.
            const ZdnH264Param param = lastParam();
            const int quantizer = c.quantizer != 0 ? c.quantizer : defaults.constantQuantizer;
            EXPECT_EQ(param.constantQuantizer, quantizer);
            EXPECT_EQ(param.quantizerMin, quantizer);
            EXPECT_EQ(param.quantizerMax, quantizer + 5);
            EXPECT_EQ(param.quantizerStep, 1);
            EXPECT_EQ(param.averageBitRateControl, 1);
            EXPECT_EQ(param.bitRate, c.bitRate * factor);
            EXPECT_EQ(param.width, width);
            EXPECT_EQ(param.height, height);
            EXPECT_EQ(param.keyFrameIntervalMax, 10);
            // Equal lower and upper limits pin the key frame distance to 10.
            EXPECT_EQ(param.keyFrameIntervalMin, 10);
            EXPECT_EQ(param.key0, 0x1234u);
            EXPECT_EQ(param.key1, 0x5678u);
            EXPECT_EQ(param.scramblingMode, 3u);
            EXPECT_EQ(PUX_ReleaseCodec(encoder), PUX_OK);
        }
    }
}

TEST_F(HubTest, H264SetParamOnARunningEncoderChangesThePictureSize) {
    PuxCodecHandle* encoder =
        openEncoder("H264", [](PuxCodecParam& p) { setH264(p, fourCC("YUY2"), 640, 480, 70); });
    ASSERT_NE(encoder, nullptr);
    const Bytes large = testsrcPictures(640, 480, 3, "yuyv422");
    // These pictures make sure an encoder of the old size is already running when the size
    // changes.
    ASSERT_EQ(encodePictures(encoder, large, 640 * 480 * 2, 640 * 480 * 4).result, PUX_OK);

    EXPECT_EQ(changeParams(encoder, [](PuxCodecParam& p) { setH264(p, fourCC("YUY2"), 320, 240, 70); }),
              PUX_OK);
    const Bytes small = testsrcPictures(320, 240, 3, "yuyv422");
    // A second run on the same handle asks for a key frame again with its first picture, so this
    // stream can be decoded without the large pictures.
    const H264Encoding encoding = encodePictures(encoder, small, 320 * 240 * 2, 320 * 240 * 4);
    ASSERT_EQ(encoding.result, PUX_OK);
    testsupport::ScratchFolder folder;
    const std::optional<ProbedStream> probed =
        probeStream(folder.write("small.h264", encoding.stream), "h264");
    ASSERT_TRUE(probed.has_value());
    EXPECT_EQ(probed->width, 320);
    EXPECT_EQ(probed->height, 240);
    EXPECT_EQ(probed->frames, 3);
}

// Planar pictures: I420 and YV12 in their plane order, YVU9 through the stand-in's conversion.
TEST_F(HubTest, H264EncodesPlanarPictures) {
    constexpr int width = 320;
    constexpr int height = 240;
    constexpr size_t lumaSize = size_t(width) * height;
    for (const PlanarFormat& c : planarFormats) {
        SCOPED_TRACE(c.name);
        const size_t pictureSize = planarPictureSize(c, width, height);
        // The reference keeps ffmpeg's plane order while the encoder gets planarPictures in the
        // hub's order; a mix-up of the planes would show as a low PSNR.
        const Bytes raw = testsrcPictures(width, height, 5, c.ffmpegFormat);
        ASSERT_EQ(raw.size(), 5 * pictureSize);
        PuxCodecHandle* encoder =
            openEncoder("H264", [&](PuxCodecParam& p) { setH264(p, c.format, width, height, 90); });
        ASSERT_NE(encoder, nullptr);
        const H264Encoding encoding =
            encodePictures(encoder, planarPictures(c, width, height, 5), pictureSize, lumaSize * 4);
        ASSERT_EQ(encoding.result, PUX_OK);
        testsupport::ScratchFolder folder;
        const std::string stream = folder.write("planar.h264", encoding.stream);
        EXPECT_GT(lowestPsnr(stream, "h264", folder.write("planar.yuv", raw), width, height, c.ffmpegFormat),
                  30.0);
    }
    // An RGB format is accepted on opening and refused with the first picture.
    PuxCodecHandle* rgb =
        openEncoder("H264", [](PuxCodecParam& p) { setH264(p, fourCC("RGB3"), width, height, 90); });
    ASSERT_NE(rgb, nullptr);
    Bytes picture(lumaSize * 3);
    Bytes output(lumaSize * 4);
    int32_t size = 0;
    int32_t keyFrame = 1;
    EXPECT_EQ(PUX_EncodeFrame(rgb, picture.data(), output.data(), &size, &keyFrame), PUX_UNSUPPORTED);
}

// The first picture's units (with the options text alone larger than the budget of an 8 x 8 picture) are
// refused, not written past the budget.
TEST_F(HubTest, H264OutputBeyondTheBudgetFailsWithNothingWrittenPastIt) {
    constexpr int side = 8;
    // Four bytes a pixel: 8 * 8 * 4 = 256 bytes.
    constexpr size_t budget = side * side * 4;
    PuxCodecHandle* encoder =
        openEncoder("H264", [](PuxCodecParam& p) { setH264(p, fourCC("YUY2"), side, side, 100); });
    ASSERT_NE(encoder, nullptr);
    Bytes picture(side * side * 2);
    // A fixed seed gives the same noise on every run, and noise compresses badly.
    std::mt19937 noise(7);
    std::generate(picture.begin(), picture.end(), [&] { return uint8_t(noise()); });
    // The 256 bytes behind the budget act as a guard area that has to keep its fill.
    Bytes output(budget + 256, untouched);
    int32_t size = 0;
    int32_t keyFrame = 1;
    EXPECT_EQ(PUX_EncodeFrame(encoder, picture.data(), output.data(), &size, &keyFrame), PUX_FAILURE);
    EXPECT_TRUE(std::all_of(output.begin() + budget, output.end(), [](uint8_t b) { return b == untouched; }));
    // A negative size would turn into a huge unsigned value and fail this check too.
    EXPECT_LE(size_t(size), budget);
}

// libx264 refuses an odd width in 4:2:2: the picture gets 1, the instance keeps no encoder and its quality,
// and the next picture after a good setParam sets the encoder up.
TEST_F(HubTest, H264SetUpFailureLeavesTheInstanceToTryAgain) {
    PuxCodecHandle* encoder =
        openEncoder("H264", [](PuxCodecParam& p) { setH264(p, fourCC("YUY2"), 641, 480, 90); });
    ASSERT_NE(encoder, nullptr);
    const Bytes picture = testsrcPictures(640, 480, 1, "yuyv422");
    Bytes output(641 * 480 * 4);
    int32_t size = 0;
    int32_t keyFrame = 1;
    for (int attempt = 0; attempt < 2; ++attempt) {
        EXPECT_EQ(PUX_EncodeFrame(encoder, picture.data(), output.data(), &size, &keyFrame), PUX_FAILURE);
        // Converting on a failed attempt would be repeated by the next one: 90 would become 65,
        // then 65 / 2 + 20 = 52.
        EXPECT_EQ(paramsOf(encoder).quality, 90) << "attempt " << attempt;
    }
    // The width is still 641 here, so getting PUX_BAD_ARGUMENT instead of PUX_FAILURE shows that
    // the pointers are checked before the set-up is tried.
    EXPECT_EQ(PUX_EncodeFrame(encoder, nullptr, output.data(), &size, &keyFrame), PUX_BAD_ARGUMENT);
    EXPECT_EQ(PUX_EncodeFrame(encoder, picture.data(), output.data(), &size, nullptr), PUX_BAD_ARGUMENT);

    EXPECT_EQ(changeParams(encoder, [](PuxCodecParam& p) { p.width = 640; }), PUX_OK);
    // Set again because the earlier calls may have written to it.
    keyFrame = 1;
    EXPECT_EQ(PUX_EncodeFrame(encoder, picture.data(), output.data(), &size, &keyFrame), PUX_OK);
    EXPECT_GT(size, 0);
    EXPECT_EQ(paramsOf(encoder).quality, 65);
}
