/*
 * Drives the video codec wrapper with tiny scripted packets, and once with a real JPEG, and checks
 * result, picture bytes, frame record and log text. The decoder plug-ins are process-wide state: a
 * test loads them first, then decodes through a codec, then unloads them. Each decode goes through
 * a helper that copies the picture out of the codec. How often a plug-in was initialised, called
 * or freed is read back from counters inside the loaded library itself, which shows when the codec
 * keeps an instance and when it replaces it.
 */
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <string>
#include <utility>
#include <vector>

#include "CapturedProgram.h"
#include "DecoderPlugin.h"
#include "QuorSDK.h"
#include "ScratchFolder.h"
#include "SdkLog.h"
#include "generic/mediaCodec/FourCC.h"
#include "generic/mediaCodec/QuorNewUltraVideoCodec.h"
#include "generic/mediaCodec/VideoDecoderPlugins.h"
#include "generic/mediaCodec/VideoOutputFormat.h"

using namespace Quor;

namespace {

// The plug-in hands out a pointer that is cast to this type without a check, so the order and
// types of the fields must match the record inside the scripted plug-in.
struct ScriptedPluginCounters {
    int initCalls;
    int decodeCalls;
    int freeCalls;
};

constexpr uint32_t kYuy2 = VideoOutputFormat::kYuy2;
constexpr uint32_t kRgb3 = VideoOutputFormat::kRgb3;

struct Decoded {
    int result;
    std::vector<uint8_t> picture;
    DecoderFrameInfo info;
};

// The picture is copied out at once, so a Decoded stays usable after the codec decodes again or is
// destroyed. On a result other than 0 the picture stays empty, so check the result before indexing
// into it.
Decoded decode(QuorNewUltraVideoCodec& codec, uint32_t fourCC, std::vector<uint8_t> data,
               uint32_t outputFormat = kYuy2) {
    Decoded decoded{};
    const uint8_t* picture = nullptr;
    decoded.result = codec.decodePicture(fourCC, data.data(), static_cast<int32_t>(data.size()), picture,
                                         decoded.info, outputFormat);
    if (decoded.result == 0) {
        size_t size = VideoOutputFormat::pictureSize(outputFormat, decoded.info.width, decoded.info.height);
        decoded.picture.assign(picture, picture + size);
    }
    return decoded;
}

// The array reference accepts only literals of four characters plus the terminating zero, so a
// code of the wrong length does not compile.
Decoded decode(QuorNewUltraVideoCodec& codec, const char (&fourCC)[5], std::vector<uint8_t> data,
               uint32_t outputFormat = kYuy2) {
    return decode(codec, makeFourCC(fourCC), std::move(data), outputFormat);
}

// Captures what the SDK log writes to standard output while it lives.
class CapturedLog {
public:
    // Capturing begins last, so whatever setting up the log prints stays out of the captured text.
    // GoogleTest allows one capture of standard output at a time, so two of these objects must not
    // overlap.
    CapturedLog() {
        SdkLog::setTarget(KYV_LOG_TARGET_STDOUT, nullptr);
        SdkLog::start(0, 0);
        testing::internal::CaptureStdout();
    }
    // A capture that was never read still has to be ended here, or the next CaptureStdout would
    // abort the test program.
    ~CapturedLog() {
        if (!taken_)
            testing::internal::GetCapturedStdout();
        SdkLog::reset();
    }
    // Call this once at most: reading ends the capture, and later log lines are no longer
    // collected.
    std::string text() {
        taken_ = true;
        return testing::internal::GetCapturedStdout();
    }

private:
    bool taken_ = false;
};

// The search moves on by one character after a hit, so overlapping hits count too: "aa" occurs
// twice in "aaa".
size_t occurrences(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// The scripted plug-ins of the test build: 'P' y decodes to a 2 x 2 picture of luma y, 'I' n reports an
// incomplete picture after n bytes.
class ScriptedPlugins : public ::testing::Test {
protected:
    void SetUp() override { VideoDecoderPlugins::loadVideoDecodersFrom(QUOR_TEST_PLUGIN_DIR); }
    // Codecs are locals of the test body and are gone by the time this runs, so they free their
    // instances while the plug-in code is still loaded.
    void TearDown() override { VideoDecoderPlugins::unloadVideoDecoders(); }

    static ScriptedPluginCounters counters(const char* file) {
        std::string path = std::string(QUOR_TEST_PLUGIN_DIR) + "/" + file;
        // RTLD_NOLOAD yields a handle only if the library is already in the process, so the
        // counters come from the copy the codec uses. A plug-in that is not loaded gives -1 for
        // each counter.
        void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
        if (library == nullptr)
            return {-1, -1, -1};
        auto countersOf =
            reinterpret_cast<ScriptedPluginCounters* (*)()>(dlsym(library, "ScriptedPluginCountersOf"));
        ScriptedPluginCounters copy = *countersOf();
        // dlopen added a reference even with RTLD_NOLOAD. Without this call the library would stay
        // mapped after the unload, and its counts could carry over into the next test. The copy is
        // made first because the record lives inside the library.
        dlclose(library);
        return copy;
    }
};

} // namespace

TEST(VideoDecoderBinding, UnknownFourCCNeverDecodesAndIsLoggedForEveryFrame) {
    VideoDecoderPlugins::loadVideoDecoders();
    CapturedLog log;
    QuorNewUltraVideoCodec codec;
    EXPECT_EQ(decode(codec, "ABCD", {'P', 16}).result, 1);
    EXPECT_EQ(decode(codec, "ABCD", {'P', 16}).result, 1);
    // The code is logged as a hexadecimal number with the first character in the lowest byte: 'A'
    // is 41 and 'D' is 44, hence 44434241.
    EXPECT_EQ(occurrences(log.text(), "Codec Type unknown 44434241"), 2u);
    VideoDecoderPlugins::unloadVideoDecoders();
}

TEST(VideoDecoderBinding, MissingPluginsAreReportedAndTheirFramesDoNotDecode) {
    testsupport::ScratchFolder empty;
    {
        CapturedLog log;
        VideoDecoderPlugins::loadVideoDecodersFrom(empty.path());
        std::string text = log.text();
        for (const char* file : {"HDec10.so", "MDec10.so", "JDec20.so", "XDec10.so"})
            EXPECT_NE(text.find("decoder plug-in " + empty.file(file) + " not loaded"), std::string::npos)
                << text;
    }
    // Decoding comes after the inner block, when the capture has ended and the log is reset. Known
    // codes whose plug-in is missing fail with the same result 1 as an unknown code.
    QuorNewUltraVideoCodec codec;
    EXPECT_EQ(decode(codec, "H264", {'P', 16}).result, 1);
    EXPECT_EQ(decode(codec, "MXPG", {'P', 16}).result, 1);
    VideoDecoderPlugins::unloadVideoDecoders();
}

TEST_F(ScriptedPlugins, PictureAndFrameRecordComeBack) {
    QuorNewUltraVideoCodec codec;
    Decoded decoded = decode(codec, "H264", {'P', 200});
    ASSERT_EQ(decoded.result, 0);
    // YUY2 takes two bytes per pixel, luma alternating with chroma, so 2 x 2 pixels give 8 bytes;
    // 128 is neutral chroma.
    EXPECT_EQ(decoded.picture, (std::vector<uint8_t>{200, 128, 200, 128, 200, 128, 200, 128}));
    EXPECT_EQ(decoded.info.width, 2);
    EXPECT_EQ(decoded.info.height, 2);
    EXPECT_EQ(decoded.info.status, DECODER_STATUS_OK);
    EXPECT_EQ(decoded.info.fullDecode, 1);
    EXPECT_EQ(decoded.info.outputFormat, kYuy2);

    // 'x' is not in the script, so this frame fails, yet initCalls stays at 1: a failed decode
    // does not replace the instance.
    EXPECT_EQ(decode(codec, "H264", {'x', 0}).result, 1);
    EXPECT_EQ(counters("HDec10.so").initCalls, 1);
}

TEST_F(ScriptedPlugins, EveryFourCCChangeRecreatesTheInstanceEvenForTheSamePlugin) {
    {
        QuorNewUltraVideoCodec codec;
        for (uint32_t fourCC :
             {makeFourCC("IJPG"), makeFourCC("MJPG"), makeFourCC("MJPG"), makeFourCC("IJPG")})
            EXPECT_EQ(decode(codec, fourCC, {'P', 1}).result, 0) << std::hex << fourCC;
        ScriptedPluginCounters jpeg = counters("JDec20.so");
        // The first, second and fourth frames each meet a new code and create an instance; the
        // repeated MJPG reuses its own. Two instances are freed by the changes, the third only
        // when the codec is destroyed.
        EXPECT_EQ(jpeg.initCalls, 3);
        EXPECT_EQ(jpeg.freeCalls, 2);
        EXPECT_EQ(jpeg.decodeCalls, 4);
    }
    EXPECT_EQ(counters("JDec20.so").freeCalls, 3);
}

TEST_F(ScriptedPlugins, SecondPictureOfAnMpeg4PacketIsDeliveredWhenTheFirstIsIncomplete) {
    QuorNewUltraVideoCodec mpeg4;
    // The first call reports an incomplete picture after 2 bytes, so the second call starts at
    // 'P', 77 and delivers luma 77.
    Decoded decoded = decode(mpeg4, "XVID", {'I', 2, 'P', 77});
    ASSERT_EQ(decoded.result, 0);
    EXPECT_EQ(decoded.picture[0], 77);
    EXPECT_EQ(counters("MDec10.so").decodeCalls, 2);

    // Only MPEG-4 gets the second call.
    QuorNewUltraVideoCodec h264;
    EXPECT_EQ(decode(h264, "H264", {'I', 2, 'P', 77}).result, 1);
    EXPECT_EQ(counters("HDec10.so").decodeCalls, 1);
}

TEST_F(ScriptedPlugins, ConsumedCountOutsideThePacketIsNotFollowed) {
    QuorNewUltraVideoCodec codec;
    // The packet has 4 bytes: 0 makes no progress, 4 leaves nothing to decode and 200 lies past
    // the end. Each packet therefore costs one decode call, three in total.
    for (uint8_t consumed : {uint8_t(0), uint8_t(4), uint8_t(200)})
        EXPECT_EQ(decode(codec, "XVID", {'I', consumed, 'P', 77}).result, 1) << int(consumed);
    EXPECT_EQ(counters("MDec10.so").decodeCalls, 3);
}

TEST_F(ScriptedPlugins, Rgb3OutputOfBlackIsAllZero) {
    QuorNewUltraVideoCodec codec;
    Decoded decoded = decode(codec, "H264", {'P', 16}, kRgb3);
    ASSERT_EQ(decoded.result, 0);
    EXPECT_EQ(decoded.picture, std::vector<uint8_t>(12, 0));
    EXPECT_EQ(decoded.info.outputFormat, kRgb3);
}

TEST_F(ScriptedPlugins, DecodeIntoCopiesOnlyWhatFits) {
    QuorNewUltraVideoCodec codec;
    const uint8_t data[] = {'P', 99};
    std::vector<uint8_t> destination(8, 0xEE);
    // A 2 x 2 YUY2 picture needs 8 bytes. With room for 7 the call fails and writes nothing, not
    // even a part of the picture.
    EXPECT_EQ(codec.decodeInto(makeFourCC("H264"), data, 2, destination.data(), 7, kYuy2), 1);
    EXPECT_EQ(destination, std::vector<uint8_t>(8, 0xEE));
    EXPECT_EQ(codec.decodeInto(makeFourCC("H264"), data, 2, destination.data(), 8, kYuy2), 0);
    EXPECT_EQ(destination, (std::vector<uint8_t>{99, 128, 99, 128, 99, 128, 99, 128}));
}

TEST_F(ScriptedPlugins, FrameInfoIsStoredOnlyWithAnInstanceAndANewInstanceDecodesFully) {
    QuorNewUltraVideoCodec codec;
    // Before the first decode there is no instance that could keep the settings, so the call
    // returns 1.
    EXPECT_EQ(codec.setFrameInfo(0, 0, 0, 0, 0, 0, 0, 0, kYuy2), 1);
    ASSERT_EQ(decode(codec, "H264", {'P', 1}).result, 0);
    EXPECT_EQ(codec.setFrameInfo(0, 0, 0, 0, 0, 0, 0, 0, kRgb3), 0);
    Decoded switched = decode(codec, "H264", {'P', 1});
    // The stored settings outrank the call: the helper asks for YUY2, but the record reports RGB3.
    // The change to XVID below creates a new instance, which starts again with fullDecode 1.
    EXPECT_EQ(switched.info.fullDecode, 0);
    EXPECT_EQ(switched.info.outputFormat, kRgb3);
    Decoded recreated = decode(codec, "XVID", {'P', 1});
    EXPECT_EQ(recreated.info.fullDecode, 1);
}

TEST(VideoDecoderBinding, MxpegFramesDecodeThroughTheOutsidePluginOfTheProgramFolder) {
    std::optional<std::vector<uint8_t>> jpeg = testsupport::CapturedProgram::run(
        {"ffmpeg", "-loglevel", "error", "-f", "lavfi", "-i", "testsrc=s=64x48", "-frames:v", "1", "-pix_fmt",
         "yuvj420p", "-f", "mjpeg", "-"});
    ASSERT_TRUE(jpeg && !jpeg->empty());
    VideoDecoderPlugins::loadVideoDecoders();
    {
        // The block destroys the codec before the plug-ins are unloaded, so its instance is freed
        // while the plug-in is still there.
        QuorNewUltraVideoCodec codec;
        Decoded yuy2 = decode(codec, "MXPG", *jpeg);
        EXPECT_EQ(yuy2.result, 0);
        EXPECT_EQ(yuy2.info.width, 64);
        EXPECT_EQ(yuy2.info.height, 48);
        Decoded bgr = decode(codec, "MXPG", *jpeg, kRgb3);
        EXPECT_EQ(bgr.result, 0);
        EXPECT_EQ(bgr.picture.size(), 64u * 48 * 3);
    }
    VideoDecoderPlugins::unloadVideoDecoders();
}
