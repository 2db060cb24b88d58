#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "../livePreview/LiveVideoFrames.h"
#include "DecoderPlugin.h"
#include "FrameHeaderLayout.h"
#include "KyvCode.h"
#include "PlaybackTestSupport.h"
#include "RecorderEmulatorProcess.h"
#include "StreamTestSupport.h"
#include "features/recordedMediaPlayback/PlaybackFrameDecoder.h"
#include "features/recordedMediaPlayback/RecordedMediaPlaybackPacket.h"
#include "generic/mediaCodec/FourCC.h"
#include "generic/mediaCodec/QuorNewUltraVideoCodec.h"
#include "generic/mediaCodec/VideoDecoderPlugins.h"

using Quor::MediaFrameEntry;
using Quor::PlaybackFrameDecoder;
using playbacktest::get32;

namespace {

constexpr size_t kHeader = 32;

void setSequence(std::string& record, uint8_t sequence) {
    record[kHeader + 21] = static_cast<char>(sequence);
}

const uint8_t* bytes(const std::string& record) {
    return reinterpret_cast<const uint8_t*>(record.data());
}

// The records of one second of an emulator camera that records 704 x 480 H.264 at 25 frames a second, from a
// recorder with a 32-bit server.
class H264Records : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        playbacktest::StreamHarness emulator({"--codec", "3=h264", "--video", "704x480@25", "--webfile", "Generation2012"});
        ASSERT_TRUE(emulator.ready());
        records_ = playbacktest::splitRecords(playbacktest::fetchGop(emulator.port(), emulator.device().credential, 3, 1000));
        ASSERT_EQ(25u, records_.size());
    }
    static void TearDownTestSuite() { records_.clear(); }

    void SetUp() override { Quor::VideoDecoderPlugins::loadVideoDecoders(); }
    void TearDown() override { Quor::VideoDecoderPlugins::unloadVideoDecoders(); }

    static std::vector<std::string> records_;
};

std::vector<std::string> H264Records::records_;

} // namespace

TEST_F(H264Records, PredictedFramesDecodeOnlyInSequenceAfterTheirKeyFrame) {
    struct Step {
        size_t record;
        uint8_t sequence;
        int result;
        const char* logged;
    };
    const Step steps[] = {
        {0, 10, 1, nullptr},
        {1, 11, 1, nullptr},
        {2, 12, 1, nullptr},
        {3, 14, 0, "P frame may be dropped: current 14, previous 12"},
        {4, 15, 0, "Gop starts with P frame"},
        {0, 20, 1, nullptr},
    };
    PlaybackFrameDecoder decoder(nullptr);
    MediaFrameEntry entry;
    ASSERT_TRUE(entry.grow(8192));
    for (const Step& step : steps) {
        std::string record = records_.at(step.record);
        setSequence(record, step.sequence);
        livetest::CapturedLog log;
        EXPECT_EQ(step.result, decoder.decodeVideoFrame(bytes(record), &entry)) << int(step.sequence);
        if (step.logged != nullptr) {
            EXPECT_NE(std::string::npos, log.text().find(step.logged)) << int(step.sequence);
        }
    }

    EXPECT_EQ(1, decoder.gopStarted()) << "the last key frame started a GOP";

    PlaybackFrameDecoder fresh(nullptr);
    livetest::CapturedLog log;
    EXPECT_EQ(0, fresh.decodeVideoFrame(bytes(records_.at(1)), &entry));
    EXPECT_NE(std::string::npos, log.text().find("Gop starts with P frame"));
}

TEST_F(H264Records, AKeyFrameBecomesAYuy2RecordOfTheDecodersPicture) {
    const std::string& key = records_.at(0);
    const uint32_t recordSize = get32(bytes(key), 12);
    const uint32_t dataSize = get32(bytes(key), kHeader + 8);
    PlaybackFrameDecoder decoder(nullptr);
    MediaFrameEntry entry;
    ASSERT_TRUE(entry.grow(8192));
    ASSERT_EQ(1, decoder.decodeVideoFrame(bytes(key), &entry));
    const uint8_t* out = entry.buffer.get();
    EXPECT_EQ(675840u, get32(out, kHeader + 8)) << "data size";
    EXPECT_EQ(675840u, decoder.decodedSize());
    EXPECT_EQ(675912u, get32(out, kHeader + 60)) << "end offset";
    EXPECT_EQ(Quor::makeFourCC("YUY2"), get32(out, kHeader + 36));
    EXPECT_EQ(675840u + (recordSize - dataSize), get32(out, 12)) << "record size";
    EXPECT_EQ(704u, get32(out, kHeader + 16) & 0xFFFF);
    EXPECT_EQ(480u, get32(out, kHeader + 16) >> 16);
    const auto* record = reinterpret_cast<const KyvFramePackageHeader*>(out);
    EXPECT_EQ(out + 104, record->header.data);

    Quor::QuorNewUltraVideoCodec reference;
    const uint8_t* picture = nullptr;
    DecoderFrameInfo info{};
    ASSERT_EQ(0, reference.decodePicture(Quor::makeFourCC("H264"), bytes(key) + 104, static_cast<int32_t>(dataSize),
                                         picture, info, Quor::makeFourCC("YUY2")));
    EXPECT_EQ(0, std::memcmp(picture, out + 104, 675840)) << "the same picture as the plug-in gives";

    std::string lost = key;
    lost[kHeader + 40] = 1;
    ASSERT_EQ(1, decoder.decodeVideoFrame(bytes(lost), &entry));
    EXPECT_EQ(dataSize, get32(entry.buffer.get(), kHeader + 8));
    EXPECT_EQ(get32(bytes(key), kHeader + 36), get32(entry.buffer.get(), kHeader + 36)) << "FourCC kept";
    EXPECT_EQ(0, std::memcmp(bytes(key) + 104, entry.buffer.get() + 104, dataSize)) << "copied undecoded";
}

TEST(PlaybackFrameDecoder, OutputFormatsPosAndPassedThroughAudio) {
    PlaybackFrameDecoder decoder(nullptr);
    decoder.setOutputFormat(Quor::makeFourCC("I420"));
    EXPECT_EQ(Quor::makeFourCC("YUY2"), decoder.outputFormat());
    EXPECT_EQ(16, decoder.bitsPerPixel());
    decoder.setOutputFormat(Quor::makeFourCC("RGB3"));
    EXPECT_EQ(24, decoder.bitsPerPixel());

    MediaFrameEntry entry;
    ASSERT_TRUE(entry.grow(64));
    {
        const std::string pos = playbacktest::frameRecord(false, 3, 20, 100, 0, KYV_FRAME_TYPE_POS);
        livetest::CapturedLog log;
        EXPECT_EQ(0, decoder.decodeFrame(bytes(pos), &entry));
        EXPECT_NE(std::string::npos, log.text().find("pos or unknown frame type is not supported!!!"));
    }

    // Codec 6 is passed on as it came, into an entry that grows for it.
    std::string audio = playbacktest::frameRecord(false, 3, 320, 100, 7, KYV_FRAME_TYPE_AUDIO);
    playbacktest::put32(audio, kHeader + 36, PlaybackFrameDecoder::kPassThroughAudioCodec);
    EXPECT_EQ(1, decoder.decodeFrame(bytes(audio), &entry));
    ASSERT_GE(entry.capacity, audio.size());
    EXPECT_EQ(0, std::memcmp(audio.data(), entry.buffer.get(), 96)) << "prefix and header up to the data field";
    EXPECT_EQ(0, std::memcmp(audio.data() + 104, entry.buffer.get() + 104, audio.size() - 104)) << "data and trailer";
}

TEST(PlaybackFrameDecoder, DecodingIntoTheQueueNeedsAnEntry) {
    playbacktest::CountingService service;
    Quor::DeviceInfo device;
    Quor::RecordedMediaPlaybackPacket packet(&service, device, nullptr, KYV_TIME_LINUX);
    std::string key = playbacktest::frameRecord(false, 3, 10);
    setSequence(key, 7);
    testing::internal::CaptureStdout();
    EXPECT_EQ(0, packet.decodeFrameAndPushToQueue(bytes(key), nullptr, 0));
    EXPECT_NE(std::string::npos, testing::internal::GetCapturedStdout().find("No entry to allocate. Frame No 7"));

    uint8_t* out = reinterpret_cast<uint8_t*>(&key);
    const std::string pos = playbacktest::frameRecord(false, 3, 10, 100, 0, KYV_FRAME_TYPE_POS);
    EXPECT_EQ(0, packet.decodeFrameOnly(bytes(pos), &out));
    EXPECT_EQ(nullptr, out);
}
