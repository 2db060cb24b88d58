/*
 * Tests seeking, backward play and single steps of one recorded stream against an emulated
 * recorder. The fixture opens a period of whole GOPs and waits until they are stored; a test then
 * drives the stream through control options and reads the effect from the frames in the shared
 * MediaLog, the emulator's count of media connections and the lists it was asked for. The first
 * seek after an open is refused but leaves the stream paused, so one such call comes before the
 * seek that is measured, unless the stream has been played. Log positions and connection counts
 * are taken before the action whose effect they measure.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "AtOnce.h"
#include "KyvCode.h"
#include "ServiceTestSupport.h"
#include "WaitUntil.h"
#include "features/recordedMediaPlayback/RecordedMediaPlaybackStreamContext.h"

using Quor::RecordedMediaPlaybackStreamContext;
using playbacktest::MediaLog;
using playbacktest::address;
using playbacktest::ServiceHarness;

namespace {

using namespace std::chrono_literals;
constexpr uint32_t kStart = ServiceHarness::kStart;

// The handle that an open writes into the record is the address of the stream context itself, so
// the record must be one whose stream is open.
RecordedMediaPlaybackStreamContext& streamOf(const KyvPlaybackInfo& info) {
    return *static_cast<RecordedMediaPlaybackStreamContext*>(info.streamHandle);
}

bool isVideo(uint32_t type) {
    return type == KYV_FRAME_TYPE_KEY || type == KYV_FRAME_TYPE_PREDICTED;
}

// The video records of the stream from record `from` of the log on.
std::vector<MediaLog::Record> videoSince(KyvHandle stream, size_t from) {
    std::vector<MediaLog::Record> records = MediaLog::instance().records();
    std::vector<MediaLog::Record> video;
    for (size_t index = from; index < records.size(); ++index)
        if (records[index].stream == stream && isVideo(records[index].type))
            video.push_back(records[index]);
    return video;
}

class PlaybackSeek : public ::testing::Test {
protected:
    // One "G" stream over the period, opened, with its GOPs stored in files.
    void openGops(uint32_t begin, uint32_t end) {
        ASSERT_TRUE(harness.ready());
        info = harness.info(begin, end, 0x207);
        ASSERT_EQ(KYVCODE_S_OKAY, harness.control(KYVOPT_RECORDED_MEDIA_PLAYBACK_OPEN, 1, address(&info)));
        // A seek can stay on its connection when its GOP is already stored, so no test starts
        // before the download has counted something.
        ASSERT_TRUE(testsupport::waitUntil([&] { return streamOf(info).downloadTotalSize() > 0; }));
    }
    int seek(uint32_t second, uint32_t microsecond = 0) {
        KyvTime time{KYV_TIME_LINUX, second, microsecond};
        return harness.control(KYVOPT_RECORDED_MEDIA_PLAYBACK_SEEK, address(info.streamHandle), address(&time));
    }
    long connections() { return harness.emulator().stateValue("media-connections-3"); }
    // A test that failed before its stream was open can leave the handle null, and then there is
    // nothing to close.
    void TearDown() override {
        if (info.streamHandle != nullptr)
            harness.control(KYVOPT_RECORDED_MEDIA_PLAYBACK_CLOSE, 1, address(&info));
    }

    // A reopened list is waited for up to the device time-out; a loaded machine needs a long one.
    ServiceHarness harness{{}, 15};
    KyvPlaybackInfo info{};
};

} // namespace

TEST_F(PlaybackSeek, InsideTheStoredGopsItShowsTheKeyFrameOfTheGopOnTheSameConnection) {
    openGops(kStart, kStart + 5);
    EXPECT_EQ(KYVCODE_E_RECORDED_MEDIA_MEDIA_CONTROL_WRONG_STATE, seek(kStart + 3)) << "straight after open";
    // The refused call has still done its part: it leaves the stream paused, the state in which
    // the next seek succeeds.
    EXPECT_EQ(Quor::MEDIA_CONTROL_STATE_PAUSED, streamOf(info).state());
    const long before = connections();
    const size_t from = MediaLog::instance().records().size();
    // 1003.5 lies in the GOP that runs from 1003.0 to 1004.0, so the frame expected is that GOP's
    // key frame at 1003.0, not one at the half second.
    EXPECT_EQ(KYVCODE_S_OKAY, seek(kStart + 3, 500000));
    ASSERT_TRUE(testsupport::waitUntil([&] { return !videoSince(info.streamHandle, from).empty(); }));
    const MediaLog::Record first = videoSince(info.streamHandle, from).front();
    EXPECT_EQ(static_cast<uint32_t>(KYV_FRAME_TYPE_KEY), first.type);
    // The emulator's GOP of second 1002 ends at 1003.0, where the one that holds the time begins.
    EXPECT_EQ(kStart + 3, first.time.high);
    EXPECT_EQ(0u, first.time.low);
    EXPECT_EQ(before, connections()) << "no new media connection";
}

TEST_F(PlaybackSeek, OutsideTheStoredGopsOrAfterTheEndItReopensAtTheTime) {
    openGops(kStart, kStart + 2);
    seek(kStart);
    const long before = connections();
    // 1100 lies past the stored 1000 to 1002 and past the open's end too, so the new list runs the
    // full 600 s from the seek time, to 1700.
    EXPECT_EQ(KYVCODE_S_OKAY, seek(kStart + 100));
    EXPECT_EQ(before + 1, connections());
    const std::vector<std::string> lists = harness.listRequests();
    EXPECT_NE(std::string::npos, lists.back().find("LINUX-1100-0/LINUX-1700-0/")) << lists.back();

    ASSERT_EQ(KYVCODE_S_OKAY, harness.control(KYVOPT_RECORDED_MEDIA_PLAYBACK_PLAY, address(info.streamHandle), 0));
    MediaLog::instance().clear();
    // Played on towards the new window's end would take long: the end comes sooner in a short one.
    EXPECT_EQ(KYVCODE_S_OKAY, harness.control(KYVOPT_RECORDED_MEDIA_PLAYBACK_CLOSE, 1, address(&info)));
    info = harness.info(kStart, kStart + 1);
    ASSERT_EQ(KYVCODE_S_OKAY, harness.control(KYVOPT_RECORDED_MEDIA_PLAYBACK_OPEN, 1, address(&info)));
    ASSERT_EQ(KYVCODE_S_OKAY, harness.control(KYVOPT_RECORDED_MEDIA_PLAYBACK_PLAY, address(info.streamHandle), 0));
    ASSERT_TRUE(MediaLog::instance().waitFor(info.streamHandle, KYV_FRAME_TYPE_END, 1));
    const long afterEnd = connections();
    // 1000.2 lies inside the second just played, so the position alone would not call for a new
    // connection; having reached the end does.
    EXPECT_EQ(KYVCODE_S_OKAY, seek(kStart, 200000));
    EXPECT_EQ(afterEnd + 1, connections()) << "after the end every seek reopens";
}

TEST_F(PlaybackSeek, OutsideTheStoredGopsTheWindowEndsAtTheOpenEndWhenThatIsNearer) {
    openGops(kStart + 10, kStart + 20);
    seek(kStart + 10);
    const long before = connections();
    // 1005 lies before the stored period. 600 s on would be 1605, but the open's end at 1020 comes
    // first and bounds the list.
    EXPECT_EQ(KYVCODE_S_OKAY, seek(kStart + 5));
    EXPECT_EQ(before + 1, connections());
    const std::vector<std::string> lists = harness.listRequests();
    EXPECT_NE(std::string::npos, lists.back().find("LINUX-1005-0/LINUX-1020-0/")) << lists.back();
}

TEST_F(PlaybackSeek, ReverseWalksBackByKeyFrames) {
    openGops(kStart + 20, kStart + 30);
    seek(kStart + 26);
    // The seek above is the refused one that pauses; marking the log after it leaves the frames of
    // the accepted seek to be read.
    const size_t shown = MediaLog::instance().records().size();
    ASSERT_EQ(KYVCODE_S_OKAY, seek(kStart + 26));
    ASSERT_TRUE(testsupport::waitUntil([&] { return !videoSince(info.streamHandle, shown).empty(); }));
    // The second of the frame on show: for the key frame at 1026.0 it is 1026, and the reverse
    // list must then run from 426 to 1026.
    const uint32_t current = videoSince(info.streamHandle, shown).front().time.high;
    const size_t from = MediaLog::instance().records().size();
    EXPECT_EQ(KYVCODE_S_OKAY, harness.control(KYVOPT_RECORDED_MEDIA_PLAYBACK_REVERSE, address(info.streamHandle)));
    // The 600 s before the current frame.
    const std::string reverseList = "/Quor/PB/K/REVERSE/QUALITYMODE/0/LINUX-" + std::to_string(current - 600) +
                                    "-0/LINUX-" + std::to_string(current) + "-0/";
    EXPECT_TRUE(testsupport::waitUntil([&] {
        const std::vector<std::string> lists = harness.listRequests();
        return std::any_of(lists.begin(), lists.end(),
                           [&](const std::string& list) { return list.rfind(reverseList, 0) == 0; });
    })) << reverseList;
    const auto asked = std::chrono::steady_clock::now();
    // A second reverse must return within kAtOnce, as it has no list to open and wait for.
    EXPECT_EQ(KYVCODE_S_OKAY, harness.control(KYVOPT_RECORDED_MEDIA_PLAYBACK_REVERSE, address(info.streamHandle)));
    EXPECT_LT(std::chrono::steady_clock::now() - asked, testsupport::kAtOnce) << "already backward";
    ASSERT_TRUE(testsupport::waitUntil([&] { return videoSince(info.streamHandle, from).size() >= 3; }));
    const std::vector<MediaLog::Record> video = videoSince(info.streamHandle, from);
    // GOPs are a second long, so whole seconds are enough to compare: two key frames of the same
    // second would fail the strict test.
    for (size_t index = 1; index < video.size(); ++index) {
        EXPECT_EQ(static_cast<uint32_t>(KYV_FRAME_TYPE_KEY), video[index].type);
        EXPECT_LT(video[index].time.high, video[index - 1].time.high) << "falling time order";
    }
}

TEST_F(PlaybackSeek, StepsForwardAndBack) {
    openGops(kStart, kStart + 3);
    RecordedMediaPlaybackStreamContext& stream = streamOf(info);
    EXPECT_EQ(KYVCODE_E_RECORDED_MEDIA_DATA_REQUEST_TYPE_UNKNOWN, stream.setDataRequestType("X"));
    EXPECT_STREQ("G", stream.dataRequestType());

    ASSERT_EQ(KYVCODE_S_OKAY, harness.control(KYVOPT_RECORDED_MEDIA_PLAYBACK_PLAY, address(info.streamHandle), 0));
    // Past the first key frame, so that there is one to go back to.
    ASSERT_TRUE(MediaLog::instance().waitFor(info.streamHandle, KYV_FRAME_TYPE_PREDICTED, 1));
    // While playing, the first PREVIOUS pauses and answers 0. The second asks for a key frame and
    // turns the type to K; a third is refused as busy while that request is outstanding.
    EXPECT_EQ(0, harness.control(KYVOPT_RECORDED_MEDIA_PLAYBACK_PREVIOUS, address(info.streamHandle)));
    EXPECT_EQ(Quor::MEDIA_CONTROL_STATE_PAUSED, stream.state());
    EXPECT_EQ(KYVCODE_S_OKAY, harness.control(KYVOPT_RECORDED_MEDIA_PLAYBACK_PREVIOUS, address(info.streamHandle)));
    EXPECT_EQ(KYVCODE_E_COMMAND_BUSY, harness.control(KYVOPT_RECORDED_MEDIA_PLAYBACK_PREVIOUS, address(info.streamHandle)));
    EXPECT_STREQ("K", stream.dataRequestType());

    ASSERT_TRUE(testsupport::waitUntil([&] { return stream.keyRequestPending() == 0; }));
    // One key frame back: the key frame of the GOP being played.
    ASSERT_TRUE(MediaLog::instance().waitFor(info.streamHandle, KYV_FRAME_TYPE_KEY, 2));
    // The play gave out the first key frame record and the step back the second, so the last one
    // is the step's.
    const MediaLog::Record back = MediaLog::instance().of(info.streamHandle, KYV_FRAME_TYPE_KEY).back();
    EXPECT_EQ(kStart, back.time.high);
    EXPECT_EQ(0u, back.time.low);
    const size_t from = MediaLog::instance().records().size();
    // The step turns the stream back to whole GOPs but does not set it playing: the speed stays 0.
    EXPECT_EQ(KYVCODE_S_OKAY, harness.control(KYVOPT_RECORDED_MEDIA_PLAYBACK_NEXT, address(info.streamHandle)));
    EXPECT_STREQ("G", stream.dataRequestType());
    EXPECT_EQ(0, stream.speed());
    // The step's frame reaches the callback on its own thread: the frame after the key frame on show.
    ASSERT_TRUE(testsupport::waitUntil([&] { return !videoSince(info.streamHandle, from).empty(); }));
    EXPECT_FALSE(testsupport::waitUntil([&] { return videoSince(info.streamHandle, from).size() > 1; }, 300ms))
        << "one frame";
    // Frame 1 of the GOP: at 25 frames a second it stands 40000 microseconds after the key frame
    // at 1000.0.
    const MediaLog::Record step = videoSince(info.streamHandle, from).front();
    EXPECT_EQ(static_cast<uint32_t>(KYV_FRAME_TYPE_PREDICTED), step.type);
    EXPECT_EQ(kStart, step.time.high);
    EXPECT_EQ(40000u, step.time.low);
}

TEST_F(PlaybackSeek, NextAtTheEndHandsOutTheEndRecord) {
    openGops(kStart, kStart + 1);
    // The first seek pauses; the second shows the key frame at 1000.0, from which the steps count
    // on.
    seek(kStart);
    ASSERT_EQ(KYVCODE_S_OKAY, seek(kStart));
    // The key frame is shown; 24 frames of the second follow, the last one with the end.
    for (int step = 0; step < 25 && streamOf(info).playedToEnd() == 0; ++step)
        ASSERT_EQ(KYVCODE_S_OKAY, harness.control(KYVOPT_RECORDED_MEDIA_PLAYBACK_NEXT, address(info.streamHandle)))
            << step;
    EXPECT_TRUE(MediaLog::instance().waitFor(info.streamHandle, KYV_FRAME_TYPE_END, 1, 5s));
    // The key frame and 24 steps make 25, so the step that meets the end must not give out a frame
    // twice.
    EXPECT_EQ(25u, videoSince(info.streamHandle, 0).size());
}
