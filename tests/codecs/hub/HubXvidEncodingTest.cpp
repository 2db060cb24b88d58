/*
 * Checks what the hub asks of the Xvid library in ZdnME50.so and whether the streams it returns
 * decode to the pictures that went in. A test opens an encoder with a callback that runs setXvid,
 * encodes, and then asks the library what it was given, through lastRecords or
 * takeFrameQuantizers, or joins the frames into a stream for ffmpeg to decode. The library holds
 * those records between calls, so they describe the latest encoding and have to be read before the
 * next one.
 */
#include "HubEncoding.h"
#include "HubFixture.h"
#include "ZdnME50.h"

#include <algorithm>
#include <random>

using namespace hubtest;

namespace {

struct XvidRecords {
    ZdnXvidCreate create{};
    ZdnXvidSinglePass singlePass{};
    ZdnXvidFrame frame{};
};

XvidRecords lastRecords() {
    // The records start out zeroed, so if the export is not found the caller compares zeros, and a
    // check such as the one for version 0x10100 fails.
    XvidRecords records;
    auto read = standInCall<decltype(&ZdnME50_lastRecords)>("ZdnME50.so", "ZdnME50_lastRecords");
    if (read != nullptr) {
        read(&records.create, &records.singlePass, &records.frame);
    }
    return records;
}

// The quantizers of the frames encoded since the last call.
std::vector<int32_t> takeFrameQuantizers() {
    auto take = standInCall<decltype(&ZdnME50_frameQuantizers)>("ZdnME50.so", "ZdnME50_frameQuantizers");
    if (take == nullptr) {
        return {};
    }
    // The first call passes no buffer and its result sizes the vector; the second fills it. Only
    // the second passes 1 as the last argument, because the size query has to leave the list in
    // place for the copy.
    std::vector<int32_t> quantizers(size_t(take(nullptr, 0, 0)));
    take(quantizers.data(), int(quantizers.size()), 1);
    return quantizers;
}

// Sets only these fields and leaves the others alone. A callback that wants another pixel format
// has to assign it after this call, or YUY2 replaces it.
void setXvid(PuxCodecParam& p, int width, int height, int quality, int interval = 10) {
    p.pixelFormat = fourCC("YUY2");
    p.width = width;
    p.height = height;
    p.quality = quality;
    p.keyFrameInterval = interval;
    p.encoderPreset = 0;
}

// The key frame flag is a by-value copy, so what the encoder writes back to it is lost; a test
// that checks it calls PUX_EncodeFrame itself. The output is not resized here and must be large
// enough beforehand.
int encodeOne(PuxCodecHandle* encoder, const Bytes& picture, Bytes& output, int32_t& size,
              int32_t keyFrame = 1) {
    return PUX_EncodeFrame(encoder, picture.data(), output.data(), &size, &keyFrame);
}

} // namespace

TEST_F(HubTest, XvidSetUpFollowsQualitySizeAndInterval) {
    struct Case {
        int width;
        int height;
        int quality;
        int interval;
        // At 640 x 480 the rate is 40500 per quality point: 50 gives 2025000 and 70 gives 2835000.
        // It does not shrink in step with the area: half the picture at quality 70 gets 1890000,
        // two thirds of 2835000, and quality 0 still gets 6000.
        int bitRate;
        // In these rows it is 15 - quality / 10: quality 50 gives 10, 120 gives 3.
        int largestQuantizer;
        // Four below the largest quantizer at qualities 50, 70 and 80. Quality 120 stops at 2, the
        // minimum set in the create record, and quality 0 uses 15, the largest itself.
        int frameQuantizer;
        // Intervals 10 and 25 are kept, while 0 and 101 both become 10.
        int keyInterval;
    };
    const Case cases[] = {{640, 480, 50, 10, 2025000, 10, 6, 10},  {640, 480, 50, 0, 2025000, 10, 6, 10},
                          {640, 480, 50, 101, 2025000, 10, 6, 10}, {640, 480, 70, 25, 2835000, 8, 4, 25},
                          {320, 240, 120, 10, 2430000, 3, 2, 10},  {320, 240, 0, 10, 6000, 15, 15, 10},
                          {640, 240, 80, 10, 2160000, 7, 3, 10},   {320, 480, 70, 10, 1890000, 8, 4, 10}};
    auto pluginSingle = standInCall<decltype(&xvid_plugin_single)>("ZdnME50.so", "xvid_plugin_single");
    ASSERT_NE(pluginSingle, nullptr);
    // Shared by all cases, so it is sized for the largest picture, at twice its YUY2 bytes.
    Bytes output(640 * 480 * 4);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "quality " << c.quality << " at " << c.width << " x " << c.height
                                        << ", interval " << c.interval);
        PuxCodecHandle* encoder = openEncoder("XviD", [&](PuxCodecParam& p) {
            setXvid(p, c.width, c.height, c.quality, c.interval);
            p.key0 = 0xA1;
            p.key1 = 0xB2;
        });
        ASSERT_NE(encoder, nullptr);
        const Bytes picture(size_t(c.width) * size_t(c.height) * 2, 0x80);
        int32_t size = 0;
        ASSERT_EQ(encodeOne(encoder, picture, output, size), PUX_OK);
        const XvidRecords records = lastRecords();
        EXPECT_EQ(records.create.version, 0x10100);
        EXPECT_EQ(records.create.profile, 8);
        EXPECT_EQ(records.create.width, c.width);
        EXPECT_EQ(records.create.height, c.height);
        EXPECT_EQ(records.create.zoneCount, 0);
        EXPECT_EQ(records.create.threadCount, 0);
        EXPECT_EQ(records.create.frameRateBase, 30);
        EXPECT_EQ(records.create.frameRateIncrement, 1);
        EXPECT_EQ(records.create.maxKeyInterval, c.keyInterval);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(records.create.minQuantizer[i], 2);
            EXPECT_EQ(records.create.maxQuantizer[i], c.largestQuantizer);
        }
        ASSERT_EQ(records.create.pluginCount, 1);
        // This compares addresses, so the record has to name the very function that ZdnME50.so
        // exports.
        EXPECT_EQ(records.create.plugins[0].function, pluginSingle)
            << "the record's plug-in list is the hub's";
        EXPECT_EQ(records.create.key0, 0xA1u);
        EXPECT_EQ(records.create.key1, 0xB2u);
        EXPECT_EQ(records.singlePass.version, 0x10100);
        EXPECT_EQ(records.singlePass.bitRate, c.bitRate);
        EXPECT_EQ(records.singlePass.reactionDelayFactor, 5);
        EXPECT_EQ(records.singlePass.averagingPeriod, 30);
        EXPECT_EQ(records.singlePass.buffer, 3);
        EXPECT_EQ(records.frame.quantizer, c.frameQuantizer);
        EXPECT_EQ(records.frame.type, ZDN_XVID_TYPE_INTRA);
        EXPECT_EQ(records.frame.input.stride[0], 2 * c.width);
        EXPECT_EQ(records.frame.motionFlags, 0x01000000);
        EXPECT_EQ(records.frame.frameFlags, 0x20);
        EXPECT_EQ(PUX_ReleaseCodec(encoder), PUX_OK);
    }
}

TEST_F(HubTest, XvidPresetOneAndLaterFramesChooseTheirFlags) {
    PuxCodecHandle* encoder = openEncoder("XviD", [](PuxCodecParam& p) { setXvid(p, 320, 240, 50); });
    ASSERT_NE(encoder, nullptr);
    // The preset changes on an encoder that is already open, so this also shows that the next
    // frame picks up the new value.
    EXPECT_EQ(changeParams(encoder, [](PuxCodecParam& p) { p.encoderPreset = 1; }), PUX_OK);
    const Bytes picture(320 * 240 * 2, 0x80);
    Bytes output(320 * 240 * 4);
    int32_t size = 0;
    // The final 0 asks for no key frame, although this is the encoder's first picture; the type is
    // then AUTO where the test above gets INTRA.
    ASSERT_EQ(encodeOne(encoder, picture, output, size, 0), PUX_OK);
    const XvidRecords records = lastRecords();
    // Compared with the key frame at preset 0 above, 0x11 is added to the motion flags and 0x06 to
    // the frame flags.
    EXPECT_EQ(records.frame.motionFlags, 0x01000011);
    EXPECT_EQ(records.frame.frameFlags, 0x26);
    EXPECT_EQ(records.frame.type, ZDN_XVID_TYPE_AUTO);
}

TEST_F(HubTest, XvidEncodesPicturesThatFfmpegDecodes) {
    constexpr int width = 640;
    constexpr int height = 480;
    constexpr size_t pictureSize = size_t(width) * height * 2;
    const Bytes pictures = testsrcPictures(width, height, 10, "yuyv422");
    // The loop below steps by whole pictures and would read past the end if the last one were
    // short.
    ASSERT_EQ(pictures.size(), 10 * pictureSize);
    PuxCodecHandle* encoder = openEncoder("XviD", [](PuxCodecParam& p) { setXvid(p, width, height, 50); });
    ASSERT_NE(encoder, nullptr);
    Bytes stream;
    Bytes output(pictureSize * 2);
    for (size_t at = 0; at < pictures.size(); at += pictureSize) {
        int32_t size = 0;
        // Only the first picture asks for a key frame. With an interval of 10 and pictures 0 to 9,
        // no second one falls due, so the flag must come back as 0 for the rest.
        int32_t keyFrame = at == 0 ? 1 : 0;
        ASSERT_EQ(PUX_EncodeFrame(encoder, pictures.data() + at, output.data(), &size, &keyFrame), PUX_OK);
        EXPECT_EQ(keyFrame, at == 0 ? 1 : 0) << "picture " << at / pictureSize;
        // Only the first size bytes belong to this frame; the rest of the buffer is spare room.
        stream.insert(stream.end(), output.begin(), output.begin() + size);
    }
    testsupport::ScratchFolder folder;
    const std::string path = folder.write("pictures.m4v", stream);
    const std::optional<ProbedStream> probed = probeStream(path, "m4v");
    ASSERT_TRUE(probed.has_value());
    EXPECT_EQ(probed->codec, "mpeg4");
    EXPECT_EQ(probed->width, width);
    EXPECT_EQ(probed->height, height);
    EXPECT_EQ(probed->frames, 10);
    EXPECT_GT(lowestPsnr(path, "m4v", folder.write("pictures.yuv", pictures), width, height, "yuyv422"),
              30.0);
}

// Planar pictures lie in one buffer in their plane order; YVU9, which libxvidcore lacks, through a conversion.
TEST_F(HubTest, XvidEncodesPlanarPictures) {
    constexpr int width = 320;
    constexpr int height = 240;
    constexpr int frames = 5;
    for (const PlanarFormat& c : planarFormats) {
        SCOPED_TRACE(c.name);
        const size_t pictureSize = planarPictureSize(c, width, height);
        PuxCodecHandle* encoder = openEncoder("XviD", [&](PuxCodecParam& p) {
            setXvid(p, width, height, 50);
            p.pixelFormat = c.format;
        });
        ASSERT_NE(encoder, nullptr);
        const Bytes pictures = planarPictures(c, width, height, frames);
        Bytes stream;
        Bytes output(pictureSize * 4);
        for (size_t at = 0; at < pictures.size(); at += pictureSize) {
            int32_t size = 0;
            int32_t keyFrame = at == 0 ? 1 : 0;
            ASSERT_EQ(PUX_EncodeFrame(encoder, pictures.data() + at, output.data(), &size, &keyFrame), PUX_OK);
            stream.insert(stream.end(), output.begin(), output.begin() + size);
        }
        testsupport::ScratchFolder folder;
        const std::string path = folder.write("planar.m4v", stream);
        // The reference comes from testsrcPictures in ffmpeg's layout, not from the buffer that
        // was encoded, so planes read in the wrong order would show as a low PSNR.
        const Bytes raw = testsrcPictures(width, height, frames, c.ffmpegFormat);
        EXPECT_GT(lowestPsnr(path, "m4v", folder.write("planar.yuv", raw), width, height, c.ffmpegFormat), 30.0);
    }
}

TEST_F(HubTest, XvidEncodesALargeIntraFrameAgainAtCoarserQuantizers) {
    constexpr int width = 640;
    constexpr int height = 480;
    PuxCodecHandle* encoder = openEncoder("XviD", [](PuxCodecParam& p) { setXvid(p, width, height, 50); });
    ASSERT_NE(encoder, nullptr);
    Bytes noise(size_t(width) * height * 2);
    // A fixed seed gives the same noise on every run, and noise compresses so badly that the first
    // try comes out too large.
    std::mt19937 random(11);
    std::generate(noise.begin(), noise.end(), [&] { return uint8_t(random()); });
    Bytes output(noise.size() * 4);
    int32_t size = 0;
    // Drops what was recorded earlier, so that front() below is this picture's first try.
    takeFrameQuantizers();
    ASSERT_EQ(encodeOne(encoder, noise, output, size), PUX_OK);
    const std::vector<int32_t> quantizers = takeFrameQuantizers();
    ASSERT_GE(quantizers.size(), 2u) << "noise at quantizer 6 is larger than a picture";
    EXPECT_EQ(quantizers.front(), 6);
    // Each try adds 5 and stops at 15: 6, 11, then 15 rather than 16. That goes beyond the largest
    // quantizer of 10 that the create record holds at quality 50.
    for (size_t i = 1; i < quantizers.size(); ++i) {
        EXPECT_EQ(quantizers[i], std::min(quantizers[i - 1] + 5, 15)) << i;
    }
    EXPECT_LE(*std::max_element(quantizers.begin(), quantizers.end()), 15);
    EXPECT_EQ(lastRecords().frame.type, ZDN_XVID_TYPE_INTRA);
    EXPECT_GT(size, 0);
}
