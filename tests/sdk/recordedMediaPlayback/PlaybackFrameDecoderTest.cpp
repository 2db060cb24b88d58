/*
 * Checks how recorded frames are admitted, decoded and copied, using real H.264 records that an
 * emulator serves once for the whole suite, and hand-built records where the content doesn't
 * matter. A record is a 32-byte prefix, a frame header, the data and a 4-byte trailer, and the
 * tests read its fields by byte offset. The decoder keeps state between calls, so a key frame has
 * to come before the predicted frames that follow it. Packet tests push the same records through
 * the receive queue to see when the first one warms the decoder up.
 */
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

// Length of the prefix before the frame header. Header fields are addressed as kHeader plus their
// offset, so the data of a narrow record starts at 32 + 72 = 104 and that of a wide one at 32 + 88
// = 120.
constexpr size_t kHeader = 32;

// The sequence number is a single byte of the frame header, so values run from 0 to 255.
void setSequence(std::string& record, uint8_t sequence) {
    record[kHeader + 21] = static_cast<char>(sequence);
}

// The pointer looks into the string's own storage, so the record must outlive it and not be
// resized meanwhile.
const uint8_t* bytes(const std::string& record) {
    return reinterpret_cast<const uint8_t*>(record.data());
}

// The record in the 88-byte header layout of a 64-bit server, with the same data.
std::string widened(const std::string& narrow) {
    // Only the data, its size and the time are carried over; the other header fields are whatever
    // frameRecord writes for a wide record of channel 3.
    const uint32_t dataSize = get32(bytes(narrow), kHeader + 8);
    std::string wide = playbacktest::frameRecord(true, 3, dataSize, get32(bytes(narrow), kHeader + 28));
    // The source position is read from the data offset in the narrow header, which counts from the
    // header and not from the start of the record.
    std::memcpy(wide.data() + kHeader + 88, narrow.data() + kHeader + get32(bytes(narrow), kHeader + 64),
                dataSize);
    return wide;
}

// Hands over one whole record in a single call, so no connection is needed.
int feed(Quor::RecordedMediaPlaybackPacket& packet, const std::string& record) {
    return packet.storeFrames(bytes(record), static_cast<int>(record.size()));
}

// The records of one second of an emulator camera that records 704 x 480 H.264 at 25 frames a second, from a
// recorder with a 32-bit server.
class H264Records : public ::testing::Test {
protected:
    // Fetching needs an emulator process, so it is done once and the records are shared. Tests
    // must copy a record before changing it, or later tests would see the change.
    static void SetUpTestSuite() {
        playbacktest::StreamHarness emulator({"--codec", "3=h264", "--video", "704x480@25", "--webfile", "Generation2012"});
        ASSERT_TRUE(emulator.ready());
        // Second 1000 of camera 3 is one GOP: a key frame at index 0 and predicted frames after
        // it, 25 in all at 25 frames a second.
        records_ = playbacktest::splitRecords(playbacktest::fetchGop(emulator.port(), emulator.device().credential, 3, 1000));
        ASSERT_EQ(25u, records_.size());
    }
    static void TearDownTestSuite() { records_.clear(); }

    // The plug-ins are loaded around each test. Decoders are locals of the test body, so they are
    // gone before TearDown unloads the plug-ins.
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
    // Sequence 14 after 12 leaves a gap, so the frame is refused and the GOP is given up. That is
    // why 15 is refused too, although it follows 14, and with a different message. A key frame
    // needs no predecessor, so 20 is accepted and starts a new GOP.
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
    // Far smaller than a decoded picture of 704 * 480 * 2 = 675840 bytes, so decoding has to
    // enlarge the entry itself.
    ASSERT_TRUE(entry.grow(8192));
    for (const Step& step : steps) {
        std::string record = records_.at(step.record);
        setSequence(record, step.sequence);
        // A new capture for each step keeps a message of an earlier step from satisfying a later
        // one.
        livetest::CapturedLog log;
        EXPECT_EQ(step.result, decoder.decodeVideoFrame(bytes(record), &entry)) << int(step.sequence);
        if (step.logged != nullptr) {
            EXPECT_NE(std::string::npos, log.text().find(step.logged)) << int(step.sequence);
        }
    }

    EXPECT_EQ(1, decoder.gopStarted()) << "the last key frame started a GOP";

    // Without any key frame before it, a predicted frame is refused even though nothing was
    // dropped.
    PlaybackFrameDecoder fresh(nullptr);
    livetest::CapturedLog log;
    EXPECT_EQ(0, fresh.decodeVideoFrame(bytes(records_.at(1)), &entry));
    EXPECT_NE(std::string::npos, log.text().find("Gop starts with P frame"));
}

// YUY2 takes two bytes a pixel, so 704 x 480 gives 675840 bytes of data. The end offset adds the
// 72-byte header to that: 675912.
TEST_F(H264Records, AKeyFrameBecomesAYuy2RecordOfTheDecodersPicture) {
    const std::string& key = records_.at(0);
    const uint32_t recordSize = get32(bytes(key), 12);
    const uint32_t dataSize = get32(bytes(key), kHeader + 8);
    PlaybackFrameDecoder decoder(nullptr);
    MediaFrameEntry entry;
    ASSERT_TRUE(entry.grow(8192));
    ASSERT_EQ(1, decoder.decodeVideoFrame(bytes(key), &entry));
    // Read only after decoding, because growing the entry may put another buffer in place.
    const uint8_t* out = entry.buffer.get();
    EXPECT_EQ(675840u, get32(out, kHeader + 8)) << "data size";
    EXPECT_EQ(675840u, decoder.decodedSize());
    EXPECT_EQ(675912u, get32(out, kHeader + 60)) << "end offset";
    EXPECT_EQ(Quor::makeFourCC("YUY2"), get32(out, kHeader + 36));
    // Prefix, header and trailer keep their length, so the record size changes only by the
    // difference in data size.
    EXPECT_EQ(675840u + (recordSize - dataSize), get32(out, 12)) << "record size";
    // Width and height share one 32-bit field, width in the low half and height in the high half.
    EXPECT_EQ(704u, get32(out, kHeader + 16) & 0xFFFF);
    EXPECT_EQ(480u, get32(out, kHeader + 16) >> 16);
    const auto* record = reinterpret_cast<const KyvFramePackageHeader*>(out);
    // The header holds a real pointer to the data, which must point into the output record and not
    // back into the input.
    EXPECT_EQ(out + 104, record->header.data);

    // A separate codec decodes the same data directly, which gives a picture to compare with that
    // doesn't depend on PlaybackFrameDecoder.
    Quor::QuorNewUltraVideoCodec reference;
    const uint8_t* picture = nullptr;
    DecoderFrameInfo info{};
    ASSERT_EQ(0, reference.decodePicture(Quor::makeFourCC("H264"), bytes(key) + 104, static_cast<int32_t>(dataSize),
                                         picture, info, Quor::makeFourCC("YUY2")));
    EXPECT_EQ(0, std::memcmp(picture, out + 104, 675840)) << "the same picture as the plug-in gives";

    // With this header byte set, the record is copied instead of decoded and the call still
    // returns 1. The return value alone therefore doesn't tell a caller that it has a picture; the
    // FourCC does.
    std::string lost = key;
    lost[kHeader + 40] = 1;
    ASSERT_EQ(1, decoder.decodeVideoFrame(bytes(lost), &entry));
    EXPECT_EQ(dataSize, get32(entry.buffer.get(), kHeader + 8));
    EXPECT_EQ(get32(bytes(key), kHeader + 36), get32(entry.buffer.get(), kHeader + 36)) << "FourCC kept";
    EXPECT_EQ(0, std::memcmp(bytes(key) + 104, entry.buffer.get() + 104, dataSize)) << "copied undecoded";
}

// A decoder warmed up with the key frame admits and decodes the GOP as a fresh one does, picture for picture.
TEST_F(H264Records, AWarmUpChangesNeitherWhatIsAdmittedNorThePictures) {
    PlaybackFrameDecoder fresh(nullptr);
    PlaybackFrameDecoder warm(nullptr);
    MediaFrameEntry freshEntry;
    MediaFrameEntry warmEntry;
    ASSERT_TRUE(freshEntry.grow(8192));
    ASSERT_TRUE(warmEntry.grow(8192));

    EXPECT_EQ(0, warm.warmUp(bytes(records_.at(1)), warmEntry)) << "a predicted frame warms nothing up";
    EXPECT_EQ(8192u, warmEntry.capacity);
    // Warming up decodes for the side effect only: the entry grows, but no GOP counts as started
    // and no decoded size is reported.
    ASSERT_EQ(1, warm.warmUp(bytes(records_.at(0)), warmEntry));
    EXPECT_GE(warmEntry.capacity, 704u * 480 * 2 + PlaybackFrameDecoder::kOverhead)
        << "grown for the picture";
    EXPECT_EQ(0, warm.gopStarted());
    EXPECT_EQ(0u, warm.decodedSize());
    {
        livetest::CapturedLog log;
        EXPECT_EQ(0, warm.decodeVideoFrame(bytes(records_.at(1)), &warmEntry)) << "the GOP has not started";
        EXPECT_NE(std::string::npos, log.text().find("Gop starts with P frame"));
    }

    for (size_t index = 0; index < 6; ++index) {
        const uint8_t* record = bytes(records_.at(index));
        ASSERT_EQ(1, fresh.decodeVideoFrame(record, &freshEntry)) << index;
        ASSERT_EQ(1, warm.decodeVideoFrame(record, &warmEntry)) << index;
        const uint32_t size = get32(freshEntry.buffer.get(), 12);
        ASSERT_EQ(size, get32(warmEntry.buffer.get(), 12)) << index;
        // Sizes include 108 bytes around the data (32 + 72 + 4). Comparing from 104 on leaves out
        // the header, whose data pointer differs between the two buffers.
        EXPECT_EQ(0, std::memcmp(freshEntry.buffer.get() + 104, warmEntry.buffer.get() + 104, size - 108))
            << index;
    }
}

// The first record a packet takes, a key frame, warms its decoder up when that was asked for before it came;
// the record is queued as it came and the GOP still has to start with it.
TEST_F(H264Records, TheFirstRecordWarmsTheDecoderUpWhenAskedBeforeItCame) {
    struct Case {
        const char* name;
        bool wide;
        bool askedBefore;
        bool intoDecodedQueue;
        bool warmed;
    };
    const Case cases[] = {
        {"into a decoded-frame entry", false, true, true, true},
        {"64-bit server", true, true, true, true},
        {"into the private entry", false, true, false, true},
        {"asked after the first record", false, false, true, false},
    };
    // Capacity an entry must reach to hold a decoded picture; reaching it is the sign that a
    // warm-up took place.
    constexpr uint32_t kPicture = 704 * 480 * 2 + PlaybackFrameDecoder::kOverhead;
    for (const Case& c : cases) {
        playbacktest::CountingService service;
        playbacktest::EventSink sink;
        Quor::DeviceInfo device;
        device.is64BitServer = c.wide ? 1 : 0;
        Quor::RecordedMediaPlaybackPacket packet(&service, device, nullptr, KYV_TIME_LINUX);
        playbacktest::prepare(packet, sink, {});
        // Opened with three queue entries, which is the count expected to be free again after the
        // warm-up.
        ASSERT_TRUE(playbacktest::openWithoutConnection(packet,
                                                        KYV_PLAYBACK_FLAG_GOPS_IN_MEMORY |
                                                            KYV_PLAYBACK_FLAG_DECODE_VIDEO |
                                                            KYV_PLAYBACK_FLAG_DECODED_QUEUE,
                                                        3));
        if (c.askedBefore)
            packet.warmUpDecoderWithFirstRecord(c.intoDecodedQueue);
        const std::string key = c.wide ? widened(records_.at(0)) : records_.at(0);
        EXPECT_EQ(1, feed(packet, key)) << c.name;
        // The request counts only if it is there when the first record arrives. A second key frame
        // after it shows that later records don't trigger the warm-up either.
        if (!c.askedBefore) {
            packet.warmUpDecoderWithFirstRecord(c.intoDecodedQueue);
            EXPECT_EQ(1, feed(packet, key)) << c.name;
        }

        // The warm-up grows either the first decoded-queue entry or the decoder's private entry,
        // depending on what was asked for.
        const uint32_t grown = c.intoDecodedQueue ? packet.decodedQueue().entry(0)->capacity
                                                  : packet.decoder().privateEntry().capacity;
        EXPECT_EQ(c.warmed, grown >= kPicture) << c.name;
        EXPECT_EQ(3, packet.decodedQueue().freeEntryCount()) << c.name << ": no entry kept";
        EXPECT_EQ(0, packet.decoder().gopStarted()) << c.name;
        uint8_t* queued = nullptr;
        ASSERT_EQ(KYVCODE_S_OKAY,
                  packet.getFrameFromQueue(&queued, Quor::RecordedMediaPlaybackPacket::kReceivedQueue));
        // The order matters: the predicted frame must be refused first, as decoding the key frame
        // starts the GOP and would let it in.
        EXPECT_EQ(0, packet.decodeFrameAndPushToQueue(bytes(records_.at(1)),
                                                      packet.findAvailableMediaFrameEntry(), 0))
            << c.name << ": a predicted frame before the key frame";
        EXPECT_EQ(1, packet.decodeFrameAndPushToQueue(queued, packet.findAvailableMediaFrameEntry(), 0))
            << c.name << ": the queued key frame";
    }
}

TEST(PlaybackFrameDecoder, OutputFormatsPosAndPassedThroughAudio) {
    PlaybackFrameDecoder decoder(nullptr);
    decoder.setOutputFormat(Quor::makeFourCC("I420"));
    // Asking for I420 leaves the output at YUY2, with 2 bytes or 16 bits a pixel; RGB3 is taken
    // and gives 24.
    EXPECT_EQ(Quor::makeFourCC("YUY2"), decoder.outputFormat());
    EXPECT_EQ(16, decoder.bitsPerPixel());
    decoder.setOutputFormat(Quor::makeFourCC("RGB3"));
    EXPECT_EQ(24, decoder.bitsPerPixel());

    // Too small for the audio record below, whose 320 data bytes alone exceed it, so passing audio
    // through has to grow the entry.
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
    // Bytes 96 to 103 are left out of both comparisons, because they hold the data pointer, which
    // is not the same in the copy.
    EXPECT_EQ(0, std::memcmp(audio.data(), entry.buffer.get(), 96)) << "prefix and header up to the data field";
    EXPECT_EQ(0, std::memcmp(audio.data() + 104, entry.buffer.get() + 104, audio.size() - 104)) << "data and trailer";
}

TEST(PlaybackFrameDecoder, DecodingIntoTheQueueNeedsAnEntry) {
    playbacktest::CountingService service;
    Quor::DeviceInfo device;
    Quor::RecordedMediaPlaybackPacket packet(&service, device, nullptr, KYV_TIME_LINUX);
    std::string key = playbacktest::frameRecord(false, 3, 10);
    // The number shows up in the message for a missing entry, which proves that the message names
    // the frame that was lost.
    setSequence(key, 7);
    testing::internal::CaptureStdout();
    EXPECT_EQ(0, packet.decodeFrameAndPushToQueue(bytes(key), nullptr, 0));
    EXPECT_NE(std::string::npos, testing::internal::GetCapturedStdout().find("No entry to allocate. Frame No 7"));

    // Starts as a non-null pointer so that the last check shows decodeFrameOnly clearing it on
    // failure.
    uint8_t* out = reinterpret_cast<uint8_t*>(&key);
    const std::string pos = playbacktest::frameRecord(false, 3, 10, 100, 0, KYV_FRAME_TYPE_POS);
    EXPECT_EQ(0, packet.decodeFrameOnly(bytes(pos), &out));
    EXPECT_EQ(nullptr, out);
}
