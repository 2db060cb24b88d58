/*
 * Exercises the control options of a recorded-media service end to end against an emulated
 * recorder: open, play, pause, close and the settings for quality, data type and audio, with good
 * and bad arguments. Each test builds its own harness and fills KyvPlaybackInfo records; an open
 * writes a handle into the record, and later calls name the stream by it. Frames reach MediaLog
 * from other threads and connection errors reach EventLog, so a test waits for the record or event
 * it needs before it counts. The lists asked for are read back from the emulator.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "KyvCode.h"
#include "ServiceTestSupport.h"
#include "ThreadCensus.h"
#include "WaitUntil.h"
#include "features/recordedMediaPlayback/RecordedMediaCallBackThread.h"

using playbacktest::EventLog;
using playbacktest::MediaLog;
using playbacktest::address;
using playbacktest::ServiceHarness;

namespace {

using namespace std::chrono_literals;
constexpr uint32_t kStart = ServiceHarness::kStart;

// Strict, so two frames with the same time fail the order check as well. The seconds decide first:
// 1001.0 is later than 1000.960000 although its microseconds are fewer.
bool later(const KyvTime& a, const KyvTime& b) {
    return a.high > b.high || (a.high == b.high && a.low > b.low);
}

std::vector<MediaLog::Record> videoOf(KyvHandle stream) {
    std::vector<MediaLog::Record> video;
    for (const MediaLog::Record& record : MediaLog::instance().records())
        if (record.stream == stream && (record.type == KYV_FRAME_TYPE_KEY || record.type == KYV_FRAME_TYPE_PREDICTED))
            video.push_back(record);
    return video;
}

bool anyContains(const std::vector<std::string>& targets, const std::string& text) {
    return std::any_of(targets.begin(), targets.end(),
                       [&](const std::string& target) { return target.find(text) != std::string::npos; });
}

} // namespace

TEST(PlaybackService, OpensPlaysAndDeliversDecodedFramesOnTheCallbackThreadThenTheEnd) {
    ServiceHarness harness;
    ASSERT_TRUE(harness.ready());
    KyvPlaybackInfo minute = harness.info(kStart, kStart + 60);
    ASSERT_EQ(KYVCODE_S_OKAY, harness.control(KYVOPT_RECORDED_MEDIA_PLAYBACK_OPEN, 1, address(&minute)));
    ASSERT_NE(nullptr, minute.streamHandle);
    EXPECT_EQ(KYVCODE_S_OKAY, harness.control(KYVOPT_RECORDED_MEDIA_PLAYBACK_CLOSE, 1, address(&minute)));

    // A queued stream and one decoded on the media control thread, side by side.
    KyvPlaybackInfo records[2] = {harness.info(kStart, kStart + 2), harness.info(kStart + 10, kStart + 12, 0x1)};
    // One call opens the whole array: the count goes first, then the address, and each record gets
    // its own handle.
    ASSERT_EQ(KYVCODE_S_OKAY, harness.control(KYVOPT_RECORDED_MEDIA_PLAYBACK_OPEN, 2, address(records)));
    KyvHandle queued = records[0].streamHandle;
    KyvHandle direct = records[1].streamHandle;
    ASSERT_NE(nullptr, queued);
    ASSERT_NE(nullptr, direct);
    EXPECT_EQ(KYVCODE_S_OKAY, harness.control(KYVOPT_RECORDED_MEDIA_PLAYBACK_PLAY, address(queued), 0));
    EXPECT_EQ(KYVCODE_S_OKAY, harness.control(KYVOPT_RECORDED_MEDIA_PLAYBACK_PLAY, address(direct), 0));
    // Both end records are awaited before the log is read, so that the frame counts below are
    // complete.
    ASSERT_TRUE(MediaLog::instance().waitFor(queued, KYV_FRAME_TYPE_END, 1));
    ASSERT_TRUE(MediaLog::instance().waitFor(direct, KYV_FRAME_TYPE_END, 1));

    const std::vector<MediaLog::Record> video = videoOf(queued);
    ASSERT_EQ(50u, video.size());
    std::set<std::thread::id> threads;
    for (size_t index = 0; index < video.size(); ++index) {
        EXPECT_EQ(playbacktest::fourCC("YUY2"), video[index].fourCC);
        // YUY2 takes two bytes a pixel, so a picture of 64 by 48 has 6144 bytes; the size reported
        // and the bytes logged must agree.
        EXPECT_EQ(64u * 48u * 2u, video[index].dataSize);
        EXPECT_EQ(video[index].dataSize, video[index].data.size());
        if (index > 0) {
            EXPECT_TRUE(later(video[index].time, video[index - 1].time)) << "in time order, frame " << index;
        }
        threads.insert(video[index].thread);
    }
    EXPECT_EQ(1u, threads.size()) << "one callback thread";
    const std::vector<MediaLog::Record> records0 = MediaLog::instance().records();
    auto end = std::find_if(records0.begin(), records0.end(), [&](const MediaLog::Record& record) {
        return record.stream == queued && record.type == KYV_FRAME_TYPE_END;
    });
    auto lastVideo = std::find_if(records0.rbegin(), records0.rend(), [&](const MediaLog::Record& record) {
        return record.stream == queued && record.type == KYV_FRAME_TYPE_PREDICTED;
    });
    // base() of a reverse iterator points one past its element, hence the 1 taken off: a frame at
    // position 40 has its base() at 41. The end iterator can be used because the wait above saw
    // that record.
    EXPECT_LT(lastVideo.base() - records0.begin() - 1, end - records0.begin()) << "the end record comes last";
    EXPECT_EQ(*threads.begin(), end->thread);

    const std::vector<MediaLog::Record> directVideo = videoOf(direct);
    ASSERT_EQ(50u, directVideo.size());
    EXPECT_NE(*threads.begin(), directVideo.front().thread) << "flags 0x1: on the media control thread";
    EXPECT_NE(std::this_thread::get_id(), directVideo.front().thread);
    EXPECT_EQ(kStart + 10, directVideo.front().time.high);
    // A regular file that is not empty and is not the one named requests counts as storage. The
    // folder is searched while the streams are still open.
    bool stored = false;
    for (const auto& entry : std::filesystem::directory_iterator(harness.folder()))
        stored = stored || (entry.is_regular_file() && entry.path().filename() != "requests" && entry.file_size() > 0);
    EXPECT_TRUE(stored) << "the frames came out of the storage files";
    EXPECT_EQ(KYVCODE_S_OKAY, harness.control(KYVOPT_RECORDED_MEDIA_PLAYBACK_CLOSE, 2, address(records)));
}

TEST(PlaybackService, DataRequestTypesAndQualityModeChooseTheLists) {
    ServiceHarness harness;
    ASSERT_TRUE(harness.ready());
    // The two records differ in the last argument alone: 0 asks for whole GOPs, from lists under
    // G, and 1 for key frames, from lists under K.
    KyvPlaybackInfo records[2] = {harness.info(kStart, kStart + 5, 0xA07, 0), harness.info(kStart, kStart + 5, 0xA07, 1)};
    records[0].qualityMode = 2;
    records[1].qualityMode = 2;
    ASSERT_EQ(KYVCODE_S_OKAY, harness.control(KYVOPT_RECORDED_MEDIA_PLAYBACK_OPEN, 2, address(records)));
    EXPECT_TRUE(testsupport::waitUntil([&] { return anyContains(harness.listRequests(), "/Quor/PB/G/"); }))
        << "type 0";
    EXPECT_TRUE(testsupport::waitUntil([&] { return anyContains(harness.listRequests(), "/Quor/PB/K/"); }))
        << "type 1";
    // The key-frame stream shows its first key frame while paused.
    ASSERT_TRUE(MediaLog::instance().waitFor(records[1].streamHandle, KYV_FRAME_TYPE_KEY, 1));

    KyvPlaybackInfo keyFrames = records[1];
    // The stream already has mode 2, so this call changes nothing and answers KYVCODE_S_OKAY. The
    // change to 5 answers 0, and asking for 5 again is once more no change.
    EXPECT_EQ(KYVCODE_S_OKAY, harness.control(KYVOPT_RECORDED_MEDIA_PLAYBACK_SET_QUALITY_MODE, address(&keyFrames)));
    keyFrames.qualityMode = 5;
    EXPECT_EQ(0, harness.control(KYVOPT_RECORDED_MEDIA_PLAYBACK_SET_QUALITY_MODE, address(&keyFrames)));
    EXPECT_EQ(KYVCODE_S_OKAY, harness.control(KYVOPT_RECORDED_MEDIA_PLAYBACK_SET_QUALITY_MODE, address(&keyFrames)));
    // Setting the mode does not reopen the list; the new mode shows in a request when the data
    // type changes below.
    EXPECT_FALSE(anyContains(harness.listRequests(), "QUALITYMODE/5/"));

    // Type 7 is taken as whole GOPs, like 0. The key frame on show is the one at 1000.0, so the
    // new list begins there.
    harness.control(KYVOPT_RECORDED_MEDIA_PLAYBACK_SET_DATA_REQ_TYPE, address(keyFrames.streamHandle), 7);
    EXPECT_TRUE(testsupport::waitUntil([&] {
        return anyContains(harness.listRequests(), "/Quor/PB/G/QUALITYMODE/5/LINUX-1000-0/");
    })) << "type 7 asks for GOPs from the key frame shown, in the new quality mode";
    EXPECT_EQ(KYVCODE_S_OKAY, harness.control(KYVOPT_RECORDED_MEDIA_PLAYBACK_CLOSE, 2, address(records)));
}

// An open whose list request cannot be sent (its times are not in the recorder's time form) fails with that
// reason and leaves no stream, instead of waiting for an answer to a request never sent.
TEST(PlaybackService, AnOpenWhoseRequestCannotBeSentFailsWithItsReason) {
    ServiceHarness harness;
    ASSERT_TRUE(harness.ready());
    // Again and again, as a wall of cameras opens, each at once.
    for (int camera = 0; camera < 8; ++camera) {
        KyvPlaybackInfo foreignTime = harness.info(kStart, kStart + 60);
        foreignTime.cameraId = camera % 4;
        // Both times get the same foreign type, so the refusal comes from the type itself and not
        // from two times that disagree.
        foreignTime.beginTime.type = KYV_TIME_LINUX + 1;
        foreignTime.endTime.type = KYV_TIME_LINUX + 1;
        EXPECT_EQ(KYVCODE_E_SERVER_TIME_TYPE_MISMATCH,
                  harness.control(KYVOPT_RECORDED_MEDIA_PLAYBACK_OPEN, 1, address(&foreignTime)));
        EXPECT_EQ(nullptr, foreignTime.streamHandle);
    }
    // The open failed before anything was sent, so the emulator has seen no list request from the
    // eight rounds.
    EXPECT_TRUE(harness.listRequests().empty());

    KyvPlaybackInfo minute = harness.info(kStart, kStart + 60);
    ASSERT_EQ(KYVCODE_S_OKAY, harness.control(KYVOPT_RECORDED_MEDIA_PLAYBACK_OPEN, 1, address(&minute)));
    EXPECT_EQ(KYVCODE_S_OKAY, harness.control(KYVOPT_RECORDED_MEDIA_PLAYBACK_CLOSE, 1, address(&minute)));
}

TEST(PlaybackService, OptionsAnswerAsTheTableSays) {
    ServiceHarness harness({"--recording-gap", "3=1100-1200"});
    ASSERT_TRUE(harness.ready());
    // 1110 to 1120 lies wholly in the gap from 1100 to 1200 given to the emulator. The open
    // reports that there is no data, yet it leaves a stream behind, which has to be closed like
    // one with data.
    KyvPlaybackInfo empty = harness.info(kStart + 110, kStart + 120);
    EXPECT_EQ(KYVCODE_E_RECORDED_MEDIA_NO_MEDIA_DATA,
              harness.control(KYVOPT_RECORDED_MEDIA_PLAYBACK_OPEN, 1, address(&empty)));
    ASSERT_NE(nullptr, empty.streamHandle);
    KyvTime played{};
    EXPECT_EQ(KYVCODE_S_OKAY,
              harness.control(KYVOPT_RECORDED_MEDIA_PLAYBACK_GET_PLAY_TIME, address(empty.streamHandle), address(&played)))
        << "its handle stays valid";

    // 35 is named but not implemented: like 36 and 37 it does nothing, and says so.
    for (int option : {static_cast<int>(KYVOPT_RECORDED_MEDIA_GET_HOUR_STATUS), 36, 37})
        EXPECT_EQ(KYVCODE_E_INVALID_PARAMETER, harness.control(option)) << option;
    EXPECT_EQ(KYVCODE_E_INVALID_PARAMETER, harness.control(KYVOPT_RECORDED_MEDIA_PLAYBACK_OPEN, 0, address(&empty)));
    EXPECT_EQ(KYVCODE_E_INVALID_PARAMETER, harness.control(KYVOPT_RECORDED_MEDIA_PLAYBACK_CLOSE, 1, 0));
    EXPECT_EQ(KYVCODE_E_INVALID_PARAMETER, harness.control(KYVOPT_RECORDED_MEDIA_PLAYBACK_SET_MEDIA_CALL_BACK, 0));
    // The checks below wait for records in MediaLog, so its callback is set again after the
    // refused null.
    harness.control(KYVOPT_RECORDED_MEDIA_PLAYBACK_SET_MEDIA_CALL_BACK, reinterpret_cast<intptr_t>(&MediaLog::callback));

    KyvPlaybackInfo playing = harness.info(kStart, kStart + 30);
    ASSERT_EQ(KYVCODE_S_OKAY, harness.control(KYVOPT_RECORDED_MEDIA_PLAYBACK_OPEN, 1, address(&playing)));
    ASSERT_EQ(KYVCODE_S_OKAY, harness.control(KYVOPT_RECORDED_MEDIA_PLAYBACK_PLAY, address(playing.streamHandle), 0));
    ASSERT_TRUE(MediaLog::instance().waitFor(playing.streamHandle, KYV_FRAME_TYPE_KEY, 1));
    EXPECT_EQ(KYVCODE_S_OKAY, harness.control(KYVOPT_RECORDED_MEDIA_PLAYBACK_PAUSE, address(playing.streamHandle), 1));
    // Counted after the pause call. More than ten further frames are asked for, so that a few
    // already under way do not pass for continued play.
    const size_t frames = videoOf(playing.streamHandle).size();
    EXPECT_TRUE(testsupport::waitUntil([&] { return videoOf(playing.streamHandle).size() > frames + 10; }))
        << "pause with flag 1 leaves it playing";

    // Closed before: 1004, and the record after it stays open.
    KyvPlaybackInfo closing[2] = {empty, playing};
    EXPECT_EQ(KYVCODE_S_OKAY, harness.control(KYVOPT_RECORDED_MEDIA_PLAYBACK_CLOSE, 1, address(&empty)));
    EXPECT_EQ(KYVCODE_E_INVALID_PARAMETER, harness.control(KYVOPT_RECORDED_MEDIA_PLAYBACK_CLOSE, 2, address(closing)));
    EXPECT_EQ(KYVCODE_S_OKAY,
              harness.control(KYVOPT_RECORDED_MEDIA_PLAYBACK_GET_PLAY_TIME, address(playing.streamHandle), address(&played)));

    // A closed handle and one of another service name no stream here.
    KyvHandle other = harness.openService();
    KyvPlaybackInfo foreign = harness.info(kStart, kStart + 5);
    ASSERT_EQ(KYVCODE_S_OKAY, kyvControl(other, KYVOPT_RECORDED_MEDIA_PLAYBACK_OPEN, 1, address(&foreign)));
    // A valid time goes with the calls below, so that a refusal comes from the handle and not from
    // a missing argument.
    KyvTime time = harness.timeAt(kStart + 1);
    for (KyvHandle handle : {empty.streamHandle, foreign.streamHandle}) {
        // Walks the option numbers in sequence, so an option added between PLAY and SET_AUDIO is
        // covered too and has to refuse a handle that names no stream here.
        for (int option = KYVOPT_RECORDED_MEDIA_PLAYBACK_PLAY; option <= KYVOPT_RECORDED_MEDIA_PLAYBACK_SET_AUDIO; ++option)
            EXPECT_EQ(KYVCODE_E_INVALID_PARAMETER, harness.control(option, address(handle), address(&time))) << option;
        EXPECT_EQ(KYVCODE_E_INVALID_PARAMETER, harness.control(KYVOPT_SET_USER_DEFINED_DATA, address(handle), 0));
    }
    // The opposite case: the stream is open, but there is no time to read or to fill in.
    for (int option : {KYVOPT_RECORDED_MEDIA_PLAYBACK_SEEK, KYVOPT_RECORDED_MEDIA_PLAYBACK_SET_PLAY_TIME,
                       KYVOPT_RECORDED_MEDIA_PLAYBACK_GET_PLAY_TIME})
        EXPECT_EQ(KYVCODE_E_INVALID_PARAMETER, harness.control(option, address(playing.streamHandle), 0)) << option;
    EXPECT_EQ(KYVCODE_S_OKAY, kyvControl(other, KYVOPT_RECORDED_MEDIA_PLAYBACK_CLOSE, 1, address(&foreign)));
    EXPECT_EQ(KYVCODE_S_OKAY, kyvCloseService(harness.device(), other));
    EXPECT_EQ(KYVCODE_S_OKAY, harness.control(KYVOPT_RECORDED_MEDIA_PLAYBACK_CLOSE, 1, address(&playing)));
}

TEST(PlaybackService, OnlyTheDisconnectEventReachesTheMessageHandler) {
    // The open below asks for 1000 to 1005, which leads to this list name; the emulator answers it
    // with status 401 and the body given here.
    const std::string list = "/Quor/PB/list/LINUX-1000-0/LINUX-1005-0/3.0.m3u8";
    ServiceHarness harness({"--status", list + "=401", "--body", list + "=refused"}, 1);
    ASSERT_TRUE(harness.ready());
    KyvPlaybackInfo refused = harness.info(kStart, kStart + 5);
    harness.control(KYVOPT_RECORDED_MEDIA_PLAYBACK_OPEN, 1, address(&refused));
    ASSERT_TRUE(testsupport::waitUntil([] { return !EventLog::instance().events().empty(); }));
    // The first event ends the wait above. The pause gives an event of another kind time to
    // arrive, so that the loop would find it.
    std::this_thread::sleep_for(100ms);
    for (const EventLog::Event& event : EventLog::instance().events()) {
        EXPECT_EQ(KYVCODE_M_NETWORK_ERROR, event.event);
        // The HTTP status is added to a base code, so the handler can tell 401 from other
        // failures.
        EXPECT_EQ(KYVCODE_E_NETWORK_HTTP_ERROR + 401, event.code);
    }
}

TEST(PlaybackService, TheCallbackThreadEndsWithTheLastService) {
    // Taken before the harness exists, so that the threads it and its services start are the ones
    // waited for at the end.
    const testsupport::ThreadIds baseline = testsupport::baselineThreadIds();
    {
        ServiceHarness harness;
        ASSERT_TRUE(harness.ready());
        KyvHandle second = harness.openService();
        ASSERT_NE(nullptr, second);
        // Kept to compare addresses; it must not be followed once the last service is closed, when
        // instance() returns null.
        Quor::RecordedMediaCallBackThread* thread = Quor::RecordedMediaCallBackThread::instance();
        ASSERT_NE(nullptr, thread);
        // The service opened first is closed first, which shows that the thread does not depend on
        // the one that came before the others.
        EXPECT_EQ(KYVCODE_S_OKAY, kyvCloseService(harness.device(), harness.service()));
        EXPECT_EQ(thread, Quor::RecordedMediaCallBackThread::instance()) << "another service holds it";
        EXPECT_EQ(KYVCODE_S_OKAY, kyvCloseService(harness.device(), second));
        EXPECT_EQ(nullptr, Quor::RecordedMediaCallBackThread::instance());
    }
    // Checked after the block, when the harness is gone too. A null instance() alone would not
    // show that the thread itself has ended.
    EXPECT_TRUE(testsupport::waitForThreadsStartedSinceToEnd(baseline, 10s));
}

// A recording with sound: with the audio switch on its decoded audio reaches the callback, with it off through
// option 29 none does, and the audio entries are given back all the same, so that the stream plays to its end.
TEST(PlaybackService, OptionTwentyNineOffKeepsTheRecordedAudioFromTheCallback) {
    // Sound is added to camera 3, the one that harness.info takes when no camera is named.
    ServiceHarness harness({"--audio", "3"});
    ASSERT_TRUE(harness.ready());
    for (const int32_t audioSwitch : {1, 0}) {
        // Both rounds share the log, and a new stream could get the handle value of the closed
        // one, so the first round's records must go.
        MediaLog::instance().clear();
        KyvPlaybackInfo info = harness.info(kStart, kStart + 2);
        ASSERT_EQ(KYVCODE_S_OKAY, harness.control(KYVOPT_RECORDED_MEDIA_PLAYBACK_OPEN, 1, address(&info)));
        // Set before the play, so that no audio can get out ahead of the switch.
        EXPECT_EQ(KYVCODE_S_OKAY,
                  harness.control(KYVOPT_RECORDED_MEDIA_PLAYBACK_SET_AUDIO, address(info.streamHandle), audioSwitch));
        ASSERT_EQ(KYVCODE_S_OKAY, harness.control(KYVOPT_RECORDED_MEDIA_PLAYBACK_PLAY, address(info.streamHandle), 0));
        EXPECT_TRUE(MediaLog::instance().waitFor(info.streamHandle, KYV_FRAME_TYPE_END, 1)) << audioSwitch;
        const std::vector<MediaLog::Record> records = MediaLog::instance().records();
        const auto audio = std::count_if(records.begin(), records.end(), [&](const MediaLog::Record& record) {
            return record.stream == info.streamHandle && record.type == KYV_FRAME_TYPE_AUDIO;
        });
        // With the switch on, 2 s give 50 audio records, as many as there are video frames; the
        // video count stays at 50 in both rounds.
        EXPECT_EQ(audioSwitch != 0 ? 50 : 0, audio) << audioSwitch;
        EXPECT_EQ(50u, videoOf(info.streamHandle).size()) << audioSwitch;
        EXPECT_EQ(KYVCODE_S_OKAY, harness.control(KYVOPT_RECORDED_MEDIA_PLAYBACK_CLOSE, 1, address(&info)));
    }
}
