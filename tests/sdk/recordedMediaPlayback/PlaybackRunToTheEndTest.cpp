#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "KyvCode.h"
#include "ServiceTestSupport.h"
#include "WaitUntil.h"
#include "features/recordedMediaPlayback/RecordedMediaPlaybackStreamContext.h"

using playbacktest::MediaLog;
using playbacktest::address;
using playbacktest::ServiceHarness;

namespace {

using namespace std::chrono_literals;

// A period of 60.5 s of camera 0, 25 frames a second in GOPs of one second, lists of at most 4 GOPs and no
// recording in seconds 29 and 30 of the period.
constexpr uint32_t kStart = ServiceHarness::kStart;
constexpr uint32_t kEnd = kStart + 60;
constexpr uint32_t kEndMicroseconds = 500000;
constexpr uint32_t kGapFrom = kStart + 29;
constexpr uint32_t kGapTo = kStart + 31;
// The play after the gap runs 2.5 s, the backward play 7 s.
constexpr KyvTime kForwardUntil{KYV_TIME_LINUX, kGapTo + 2, 500000};
constexpr uint32_t kBackwardUntil = kGapTo + 2 - 7;
constexpr uint32_t kFrameMicroseconds = 40000;
constexpr uint32_t kFramesPerGop = 25;
constexpr size_t kSequenceByte = 32 + 21;

struct RunCase {
    const char* name;
    const char* webFile;
    uint32_t flags;
};

bool isVideo(uint32_t type) {
    return type == KYV_FRAME_TYPE_KEY || type == KYV_FRAME_TYPE_PREDICTED;
}

constexpr uint64_t microsecondsOf(const KyvTime& time) {
    return uint64_t{time.high} * 1000000 + time.low;
}

std::string timeText(const KyvTime& time) {
    return std::to_string(time.high) + "." + std::to_string(time.low);
}

uint8_t sequenceOf(const MediaLog::Record& record) {
    return static_cast<uint8_t>(record.head[kSequenceByte]);
}

// Every frame of the recording in order, one frame interval apart within a GOP, the frame numbers counting
// on from the key frame's 0: no frame missing and none twice.
void expectFramesInRecordedOrder(const std::vector<MediaLog::Record>& video, const std::string& what) {
    for (size_t index = 0; index < video.size(); ++index) {
        const MediaLog::Record& frame = video[index];
        const uint32_t number = frame.time.low / kFrameMicroseconds;
        EXPECT_EQ(number, sequenceOf(frame)) << what << ": frame " << index << " at " << timeText(frame.time);
        EXPECT_EQ(number == 0 ? KYV_FRAME_TYPE_KEY : KYV_FRAME_TYPE_PREDICTED, frame.type)
            << what << ": frame " << index << " at " << timeText(frame.time);
        if (index > 0) {
            EXPECT_EQ(microsecondsOf(video[index - 1].time) + kFrameMicroseconds, microsecondsOf(frame.time))
                << what << ": frame " << index << " follows " << timeText(video[index - 1].time) << " with "
                << timeText(frame.time);
        }
    }
}

// The frames from the backward play on, out of those since the seek into the gap. The forward play goes on
// until the stream takes the reverse, so that frames after the one waited for may still come; the backward
// play starts at the key frame of the GOP then on show, which the forward play may have shown already. It
// starts where the frames stop following one another.
std::vector<MediaLog::Record> backwardPlayAndStep(const std::vector<MediaLog::Record>& sinceGap) {
    size_t turn = 1;
    while (turn < sinceGap.size() &&
           microsecondsOf(sinceGap[turn - 1].time) + kFrameMicroseconds == microsecondsOf(sinceGap[turn].time))
        ++turn;
    if (turn >= sinceGap.size())
        return {};
    return std::vector<MediaLog::Record>(sinceGap.begin() + static_cast<std::ptrdiff_t>(turn), sinceGap.end());
}

// A playback stream of the service harness and what its callback received.
class PlaybackStreamRun {
protected:
    // The period from `begin` to `end` of the camera, "G" with `flags`.
    void openStream(std::vector<std::string> emulatorOptions, int camera, uint32_t begin, const KyvTime& end,
                    uint32_t flags) {
        harness_ = std::make_unique<ServiceHarness>(std::move(emulatorOptions), 15);
        ASSERT_TRUE(harness_->ready());
        info_ = harness_->info(begin, end.high, flags, 0, camera);
        info_.endTime = end;
        ASSERT_EQ(KYVCODE_S_OKAY, harness_->control(KYVOPT_RECORDED_MEDIA_PLAYBACK_OPEN, 1, address(&info_)));
        open_ = true;
    }
    void closeStream() {
        if (open_) {
            EXPECT_EQ(KYVCODE_S_OKAY, harness_->control(KYVOPT_RECORDED_MEDIA_PLAYBACK_CLOSE, 1, address(&info_)));
        }
        open_ = false;
    }

    Quor::RecordedMediaPlaybackStreamContext& stream() {
        return *static_cast<Quor::RecordedMediaPlaybackStreamContext*>(info_.streamHandle);
    }
    int control(int32_t option, intptr_t parameter = 0) {
        return harness_->control(option, address(info_.streamHandle), parameter);
    }
    int seek(uint32_t second, uint32_t microsecond = 0) {
        KyvTime time{KYV_TIME_LINUX, second, microsecond};
        return control(KYVOPT_RECORDED_MEDIA_PLAYBACK_SEEK, address(&time));
    }
    // Where the records of the next step begin in the log.
    static size_t mark() { return MediaLog::instance().records().size(); }
    // The stream's records from `from` on, without the empty ones.
    std::vector<MediaLog::Record> since(size_t from) const {
        std::vector<MediaLog::Record> records = MediaLog::instance().records();
        std::vector<MediaLog::Record> ours;
        for (size_t index = from; index < records.size(); ++index)
            if (records[index].stream == info_.streamHandle && records[index].type != 0)
                ours.push_back(records[index]);
        return ours;
    }
    std::vector<MediaLog::Record> videoSince(size_t from) const {
        std::vector<MediaLog::Record> video;
        for (MediaLog::Record& record : since(from))
            if (isVideo(record.type))
                video.push_back(std::move(record));
        return video;
    }
    bool sawVideo(size_t from, const std::function<bool(const MediaLog::Record&)>& wanted) const {
        return testsupport::waitUntil(
            [&] {
                for (const MediaLog::Record& record : videoSince(from))
                    if (wanted(record))
                        return true;
                return false;
            },
            60s);
    }
    // A stream of the period from kStart, straight after its open: a seek pauses it in the GOP of kStart + 2,
    // then one key frame back shows that of kStart + 1, with no key-frame request left outstanding. `back`
    // is where the records of the step back begin.
    void pauseThenOneKeyFrameBack(size_t& back) {
        EXPECT_EQ(KYVCODE_E_RECORDED_MEDIA_MEDIA_CONTROL_WRONG_STATE, seek(kStart + 2, 500000)) << "straight after open";
        ASSERT_EQ(KYVCODE_S_OKAY, seek(kStart + 2, 500000));
        back = mark();
        ASSERT_EQ(KYVCODE_S_OKAY, control(KYVOPT_RECORDED_MEDIA_PLAYBACK_PREVIOUS));
        ASSERT_TRUE(sawVideo(back, [](const MediaLog::Record& frame) { return frame.time.high == kStart + 1; }));
        ASSERT_TRUE(testsupport::waitUntil([&] { return stream().keyRequestPending() == 0; }, 60s));
    }
    // Plays until the end record, closes the stream and checks what came from `from` on: every frame in
    // recorded order up to the last frame of the GOP at `lastSecond`, then exactly one end record.
    void expectPlayToTheEnd(size_t from, uint32_t lastSecond, const std::string& what) {
        ASSERT_TRUE(MediaLog::instance().waitFor(info_.streamHandle, KYV_FRAME_TYPE_END, 1, 60s)) << what;
        closeStream();
        const std::vector<MediaLog::Record> records = since(from);
        expectFramesInRecordedOrder(videoSince(from), what);
        size_t ends = 0;
        for (const MediaLog::Record& record : records)
            ends += record.type == KYV_FRAME_TYPE_END ? 1 : 0;
        EXPECT_EQ(1u, ends) << what;
        ASSERT_GE(records.size(), 2u) << what;
        EXPECT_EQ(static_cast<uint32_t>(KYV_FRAME_TYPE_END), records.back().type) << what << ": the end comes last";
        const MediaLog::Record& lastFrame = records[records.size() - 2];
        EXPECT_EQ(lastSecond, lastFrame.time.high) << what << ": the last frame of the GOP that holds the end";
        EXPECT_EQ((kFramesPerGop - 1) * kFrameMicroseconds, lastFrame.time.low) << what;
    }

    std::unique_ptr<ServiceHarness> harness_;
    KyvPlaybackInfo info_{};
    bool open_ = false;
};

// An operator's run over the period: play, pause, seek into the gap, play, play backward by key frames,
// pause, one frame forward, seek to 2 s before the period's end and play until the end of the data. The
// pauses come when the callback has seen the frame at which they are due.
class PlaybackRunToTheEnd : public PlaybackStreamRun, public ::testing::TestWithParam<RunCase> {
protected:
    void SetUp() override {
        openStream({"--codec", "0=h264", "--recording-gap",
                    "0=" + std::to_string(kGapFrom) + "-" + std::to_string(kGapTo), "--gops-per-list", "4",
                    "--webfile", GetParam().webFile},
                   0, kStart, KyvTime{KYV_TIME_LINUX, kEnd, kEndMicroseconds}, GetParam().flags);
    }
    void TearDown() override { closeStream(); }
};

TEST_P(PlaybackRunToTheEnd, SeekNearTheEndPlaysEveryFrameToTheLastGopOnceThenOneEndRecord) {
    const size_t firstPlay = mark();
    ASSERT_EQ(KYVCODE_S_OKAY, control(KYVOPT_RECORDED_MEDIA_PLAYBACK_PLAY));
    ASSERT_TRUE(sawVideo(firstPlay, [](const MediaLog::Record& frame) { return frame.time.high >= kStart + 5; }));
    ASSERT_EQ(KYVCODE_S_OKAY, control(KYVOPT_RECORDED_MEDIA_PLAYBACK_PAUSE));
    const std::vector<MediaLog::Record> played = videoSince(firstPlay);
    ASSERT_FALSE(played.empty());
    EXPECT_EQ(kStart, played.front().time.high);
    EXPECT_EQ(0u, played.front().time.low);
    expectFramesInRecordedOrder(played, "first play");

    // Into the gap: the first frame after it is shown, and the play goes on from there.
    const size_t gapSeek = mark();
    ASSERT_EQ(KYVCODE_S_OKAY, seek(kGapFrom + 1));
    ASSERT_EQ(KYVCODE_S_OKAY, control(KYVOPT_RECORDED_MEDIA_PLAYBACK_PLAY));
    ASSERT_TRUE(sawVideo(gapSeek, [](const MediaLog::Record& frame) {
        return microsecondsOf(frame.time) >= microsecondsOf(kForwardUntil);
    }));
    const std::vector<MediaLog::Record> afterGap = videoSince(gapSeek);
    EXPECT_EQ(kGapTo, afterGap.front().time.high);
    EXPECT_EQ(0u, afterGap.front().time.low);
    expectFramesInRecordedOrder(afterGap, "seek into the gap, then play");

    const size_t backward = mark();
    ASSERT_EQ(KYVCODE_S_OKAY, control(KYVOPT_RECORDED_MEDIA_PLAYBACK_REVERSE));
    ASSERT_TRUE(sawVideo(backward, [](const MediaLog::Record& frame) { return frame.time.high <= kBackwardUntil; }));
    ASSERT_EQ(KYVCODE_S_OKAY, control(KYVOPT_RECORDED_MEDIA_PLAYBACK_PAUSE));
    // One frame forward from the key frame on show is the frame after it.
    const size_t step = mark();
    ASSERT_EQ(KYVCODE_S_OKAY, control(KYVOPT_RECORDED_MEDIA_PLAYBACK_NEXT));
    ASSERT_TRUE(sawVideo(step, [](const MediaLog::Record& frame) { return frame.type == KYV_FRAME_TYPE_PREDICTED; }));
    const std::vector<MediaLog::Record> shown = backwardPlayAndStep(videoSince(gapSeek));
    ASSERT_GE(shown.size(), 2u);
    const MediaLog::Record& stepped = shown.back();
    const MediaLog::Record& onShow = shown[shown.size() - 2];
    EXPECT_EQ(static_cast<uint32_t>(KYV_FRAME_TYPE_KEY), onShow.type);
    EXPECT_EQ(microsecondsOf(onShow.time) + kFrameMicroseconds, microsecondsOf(stepped.time))
        << timeText(onShow.time) << " then " << timeText(stepped.time);
    std::set<uint64_t> times;
    for (const MediaLog::Record& frame : shown)
        EXPECT_TRUE(times.insert(microsecondsOf(frame.time)).second) << "twice: " << timeText(frame.time);
    if ((GetParam().flags & KYV_PLAYBACK_FLAG_GOPS_IN_MEMORY) == 0) {
        // The whole period is stored, so that the seek finds its GOP in the files.
        ASSERT_TRUE(testsupport::waitUntil([&] { return stream().downloadTotalSize() > 0; }, 60s));
    }

    const size_t last = mark();
    ASSERT_EQ(KYVCODE_S_OKAY, seek(kEnd - 2, kEndMicroseconds));
    // The step turned the stream forward: the play goes on from the frame on show, on the same list.
    const long connections = harness_->emulator().stateValue("media-connections-0");
    ASSERT_EQ(KYVCODE_S_OKAY, control(KYVOPT_RECORDED_MEDIA_PLAYBACK_PLAY));
    expectPlayToTheEnd(last, kEnd, "seek near the end, then play");
    EXPECT_EQ(connections, harness_->emulator().stateValue("media-connections-0")) << "no list reopened by the play";
    const std::vector<MediaLog::Record> seekAndPlay = videoSince(last);
    ASSERT_FALSE(seekAndPlay.empty());
    EXPECT_EQ(kEnd - 2, seekAndPlay.front().time.high) << "the key frame of the GOP that holds the seek time";
    EXPECT_EQ(0u, seekAndPlay.front().time.low);
    EXPECT_EQ(size_t{3} * kFramesPerGop, seekAndPlay.size());
}

// Both ways of keeping the GOPs, both header layouts; decoded and undecoded output in each way.
INSTANTIATE_TEST_SUITE_P(
    StorageAndHeaders, PlaybackRunToTheEnd,
    ::testing::Values(RunCase{"StorageFilesNarrowHeadersDecoded", "Generation2012", 0x207},
                      RunCase{"StorageFilesWideHeadersUndecoded", "Generation2012 OS=64", 0x200},
                      RunCase{"KeptFramesNarrowHeadersUndecoded", "Generation2012", 0xA00},
                      RunCase{"KeptFramesWideHeadersDecoded", "Generation2012 OS=64", 0xA07}),
    [](const ::testing::TestParamInfo<RunCase>& info) { return std::string(info.param.name); });

// One key frame back, then whole GOPs again: the stream keeps the GOPs of the 600 s before the key frame on
// show and stays backward, so that a play turns it forward by reopening the list at the frame on show. The
// play goes on after the last frame shown, every frame once, to the period's end.
class PlaybackForwardAgain : public PlaybackStreamRun, public ::testing::TestWithParam<RunCase> {
protected:
    void SetUp() override {
        openStream({"--webfile", GetParam().webFile}, 3, kStart, KyvTime{KYV_TIME_LINUX, kStart + 4, 0},
                   GetParam().flags);
    }
    void TearDown() override { closeStream(); }
};

TEST_P(PlaybackForwardAgain, APlayAfterKeyFramesAndBackToGopsGoesOnAfterTheFrameOnShowToTheEnd) {
    size_t back = 0;
    ASSERT_NO_FATAL_FAILURE(pauseThenOneKeyFrameBack(back));
    ASSERT_EQ(KYVCODE_S_OKAY, control(KYVOPT_RECORDED_MEDIA_PLAYBACK_SET_DATA_REQ_TYPE, 0));
    EXPECT_STREQ("G", stream().dataRequestType());

    const size_t again = mark();
    const std::vector<MediaLog::Record> before = videoSince(back);
    ASSERT_FALSE(before.empty());
    const MediaLog::Record onShow = before.back();
    ASSERT_EQ(KYVCODE_S_OKAY, control(KYVOPT_RECORDED_MEDIA_PLAYBACK_PLAY));
    expectPlayToTheEnd(again, kStart + 3, "play forward again");
    // The GOPs from the window's first on: the play and, when it was one of them, the frame on show before it.
    std::vector<MediaLog::Record> run = videoSince(again);
    if (onShow.time.high == kStart)
        run.insert(run.begin(), onShow);
    ASSERT_FALSE(run.empty());
    EXPECT_EQ(kStart, run.front().time.high);
    EXPECT_EQ(0u, run.front().time.low);
    expectFramesInRecordedOrder(run, "the frame on show, then the play");
}

INSTANTIATE_TEST_SUITE_P(StorageModes, PlaybackForwardAgain,
                         ::testing::Values(RunCase{"StorageFilesDecoded", "Generation2012", 0x207},
                                           RunCase{"KeptFramesUndecoded", "Generation2012 OS=64", 0xA00}),
                         [](const ::testing::TestParamInfo<RunCase>& info) { return std::string(info.param.name); });

// A step forward after a key frame back turns the stream to whole GOPs again. The recorder sends the GOPs
// slowly, so that the reopened list holds the key frame on show before the frame after it has come: the
// step waits for that frame and gives it out before it returns.
class PlaybackStepOnSlowGops : public PlaybackStreamRun, public ::testing::Test {
protected:
    void SetUp() override {
        openStream({"--codec", "3=h264", "--webfile", "Generation2012", "--slow", "/Quor/PB/G/*=100:40"}, 3, kStart,
                   KyvTime{KYV_TIME_LINUX, kStart + 4, 0}, 0xA00);
    }
    void TearDown() override { closeStream(); }
};

TEST_F(PlaybackStepOnSlowGops, AStepAfterAKeyFrameBackGivesOutTheNextFrameBeforeItReturns) {
    size_t back = 0;
    ASSERT_NO_FATAL_FAILURE(pauseThenOneKeyFrameBack(back));

    const size_t step = mark();
    ASSERT_EQ(KYVCODE_S_OKAY, control(KYVOPT_RECORDED_MEDIA_PLAYBACK_NEXT));
    // Undecoded frames reach the callback inside the step.
    const std::vector<MediaLog::Record> stepped = videoSince(step);
    ASSERT_EQ(1u, stepped.size()) << "the key frame on show is not given out again";
    EXPECT_EQ(static_cast<uint32_t>(KYV_FRAME_TYPE_PREDICTED), stepped.front().type);
    EXPECT_EQ(kStart + 1, stepped.front().time.high);
    EXPECT_EQ(kFrameMicroseconds, stepped.front().time.low);
}

} // namespace
