// The playback control's requests, in order, with its one way out scripted; the connection manager is real,
// with emulator A connected, since an open reads A's entry and takes one of its playback units. The zone is
// Asia/Tokyo (UTC+9, no daylight saving), so recorder seconds run 9 hours ahead of the true ones.
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <memory>
#include <ostream>
#include <string>

#include "ManagerFixture.h"
#include "ScriptedPlaybackControl.h"
#include "SentOption.h"
#include "TokyoZone.h"
#include "WaitUntil.h"

namespace streamingtest {
namespace {

using managertest::ManagerFixture;
using managertest::StoredRecorder;
using testsupport::RecorderEmulatorProcess;

// The playback units of one recorder. All its open cells together use one, so 63 free means that
// the recorder is in use.
constexpr int kPlaybackUnits = 64;
// The answer that makes a seek be sent again.
constexpr int kBusy = 4004001;
// The answer that makes a cell close and open again. For an open it counts as a failure.
constexpr int kConnectionFailed = 4000005;
// 2024-03-01 12:00:00 in Tokyo, as a recorder counts it.
constexpr uint32_t kNoonRecorderSeconds = 1709294400;

// Draws nothing. Its address matters, as the tests expect it in the request that registers the
// callback.
int32_t frameCallback(KyvHandle, KyvUserDefinedData, KyvFramePackageHeader*) {
    return 0;
}

QDateTime tokyo(int hour, int minute, int second) {
    // Local time is Tokyo's because SetUp has checked the zone. Noon is 1709262000 in true
    // seconds; the 32400 s of UTC+9 make it the recorder's 1709294400.
    return QDateTime(QDate(2024, 3, 1), QTime(hour, minute, second), Qt::LocalTime);
}

class PlaybackControl : public ManagerFixture {
protected:
    void SetUp() override {
        ASSERT_TRUE(kTokyo);
        a.port = emulator.port();
        store({&a});
        ASSERT_NE(start(std::chrono::milliseconds(0)), nullptr);
        ASSERT_TRUE(log.waitFor("deviceConnected", a.dvrId));
        control = std::make_unique<ScriptedPlaybackControl>(frameCallback);
        // With the clock at noon before any cell opens, the expected times can be written as
        // kNoonRecorderSeconds plus an offset.
        control->setPlayClock(tokyo(12, 0, 0));
    }

    void TearDown() override {
        // The manager waits for every playback unit before it lets A go.
        control->stopAllStreaming(true);
        // The control goes before the manager, whose entry and playback units it uses.
        control.reset();
        ManagerFixture::TearDown();
    }

    ViewPortChannelInfo node(int camera, int qualityMode = 0) const {
        ViewPortChannelInfo node;
        node.NVR_CH_ID = camera;
        node.nvrUuid = a.dvrId;
        node.qualityMode = qualityMode;
        node.cameraEnable = 1;
        node.connetOrDisplayMode = 1;
        return node;
    }

    // Waits until the control's thread has dealt with the cell, so that its state and requests can
    // be read at once.
    void set(int channel, const ViewPortChannelInfo& cell) {
        control->setStreaming(channel, cell);
        control->flush();
    }

    // Cell `channel` opened on camera `camera`, its requests taken.
    void open(int channel, int camera) {
        set(channel, node(camera));
        // A failed ASSERT leaves this helper alone, not the test that called it; the requests then
        // stay in the list.
        ASSERT_EQ(control->getChannelState(channel), IfStreamingControl::kPaused);
        control->takeRequests();
    }

    // Drops the requests for starting, so the next look shows just what the test did afterwards.
    void playForward() {
        control->forward();
        control->flush();
        control->takeRequests();
    }

    // Takes the requests out of the control and reduces them to option and parameters, checking
    // the two values that all of them share. Times and records are lost here, so tests that need
    // those call takeRequests() themselves.
    std::vector<Sent> sent() {
        std::vector<Sent> result;
        for (const SentPlaybackRequest& request : control->takeRequests()) {
            EXPECT_EQ(request.op, 2);
            EXPECT_EQ(request.service, 2);
            result.push_back({request.id, request.param1, request.param2});
        }
        return result;
    }

    int freeUnits() { return entry(a.dvrId).playbackCount->available(); }

    // Made with the fixture, so its port can be read when SetUp begins.
    RecorderEmulatorProcess emulator{acceptingOptions(recordPath("a"))};
    StoredRecorder a;
    std::unique_ptr<ScriptedPlaybackControl> control;
};

TEST_F(PlaybackControl, AnOpenRegistersTheRecorderOnceOpensThePausedCellAndShowsItsFirstFrame) {
    control->setBoundStreaming(0, 4);
    set(0, node(2, 1));

    const std::vector<SentPlaybackRequest> requests = control->takeRequests();
    // An ASSERT, because the lines below index into the list.
    ASSERT_EQ(requests.size(), 6u);
    const intptr_t handle = ScriptedPlaybackControl::handleOf(2);
    std::vector<Sent> order;
    for (const SentPlaybackRequest& request : requests) {
        EXPECT_EQ(request.recorder, a.dvrId);
        order.push_back({request.id, request.param1, request.param2});
    }
    // In order: register the recorder (30), set the callback (15), open (16), sound off (29),
    // pause (24) and step one frame (21), which brings a picture to the paused cell. The second
    // parameter of the open differs from run to run, so it is compared with itself here and used
    // again for the close.
    EXPECT_EQ(order, (std::vector<Sent>{{30, 0, 0},
                                        {15, reinterpret_cast<intptr_t>(&frameCallback), 0},
                                        {16, 1, order[2].param2},
                                        {29, handle, 0},
                                        {24, handle, 0},
                                        {21, handle, 0}}));
    const KyvPlaybackInfo& record = requests[2].record;
    EXPECT_EQ(record.cameraId, 2);
    EXPECT_EQ(record.beginTime.type, 0);
    EXPECT_EQ(record.beginTime.high, kNoonRecorderSeconds);
    EXPECT_EQ(record.beginTime.low, 0u);
    // An open asks for two minutes from the play time, here 1709294400 to 1709294520.
    EXPECT_EQ(record.endTime.high, kNoonRecorderSeconds + 120);
    EXPECT_EQ(record.endTime.low, 0u);
    EXPECT_EQ(record.gopCount, 15);
    // The user data is the cell number, and cell 0 cast to a pointer is null.
    EXPECT_EQ(record.userData, nullptr);
    EXPECT_EQ(record.dataRequestType, 0);
    EXPECT_EQ(record.flags, 2567u);
    EXPECT_EQ(record.qualityMode, 1);
    EXPECT_EQ(record.path[0], '\0');
    EXPECT_EQ(control->getChannelState(0), IfStreamingControl::kPaused);
    EXPECT_EQ(freeUnits(), kPlaybackUnits - 1);

    // A second cell of the same recorder: no second registration, no second unit, its own user data.
    set(3, node(4));
    const std::vector<SentPlaybackRequest> second = control->takeRequests();
    ASSERT_FALSE(second.empty());
    // The list begins with the open itself: 30 and 15 were sent for the first cell and hold for
    // the recorder as a whole.
    EXPECT_EQ(second[0].id, 16);
    EXPECT_EQ(second[0].record.userData, reinterpret_cast<KyvUserDefinedData>(3));
    EXPECT_EQ(freeUnits(), kPlaybackUnits - 1);

    control->stopStreaming(0);
    control->stopStreaming(3);
    control->flush();
    // Each close (17) passes the same second parameter as its open. The shared unit is free again
    // after both cells have stopped.
    EXPECT_EQ(sent(), (std::vector<Sent>{{17, 1, order[2].param2}, {17, 1, second[0].param2}}));
    EXPECT_EQ(freeUnits(), kPlaybackUnits);
}

TEST_F(PlaybackControl, OnlyAnOpenAnsweredOneOrNoMediaCountsAsOpened) {
    struct Case {
        int answer;
        int state;
    };
    // The open's answers: no media (4030005) leaves a paused cell, while a failed connection and 0
    // both leave it stopped. Success is 1, so 0 must not be taken for it.
    for (const Case& c :
         {Case{4030005, IfStreamingControl::kPaused}, Case{4000005, IfStreamingControl::kStopped},
          Case{0, IfStreamingControl::kStopped}}) {
        SCOPED_TRACE(c.answer);
        control->setBoundStreaming(0, 4);
        control->script(16, {c.answer});
        set(0, node(2));
        EXPECT_EQ(control->getChannelState(0), c.state);
        // The unit stays taken, with the callback registered, until stop-all gives it back.
        EXPECT_EQ(freeUnits(), kPlaybackUnits - 1);
        // Gives the unit back, so that the next case starts again with all 64 free.
        control->stopAllStreaming(true);
        EXPECT_EQ(freeUnits(), kPlaybackUnits);
        control->takeRequests();
    }
}

TEST_F(PlaybackControl, AnOpenWithoutAFreePlaybackUnitSendsNothing) {
    // Takes all the units directly at the manager, so the control's own attempt finds none left.
    for (int unit = 0; unit < kPlaybackUnits; ++unit) {
        ASSERT_TRUE(manager->refPlaybackServiceHandleByUUID(a.dvrId));
    }
    control->setBoundStreaming(0, 4);
    set(0, node(2));
    // Not even the registration goes out: the unit is taken before the first request.
    EXPECT_TRUE(sent().empty());
    EXPECT_EQ(control->getChannelState(0), IfStreamingControl::kStopped);
    // The units have to be returned here, because the manager waits for them in TearDown.
    for (int unit = 0; unit < kPlaybackUnits; ++unit) {
        manager->derefPlaybackServiceHandleByUUID(a.dvrId);
    }
}

TEST_F(PlaybackControl, ADisconnectClosesTheRecordersCellsAndGivesItsUnitBack) {
    control->setBoundStreaming(0, 4);
    open(0, 2);
    // Called directly while the emulator stays connected. No flush follows, since the work is done
    // when the call returns.
    control->onInternalDisconnect(a.dvrId);
    const std::vector<Sent> requests = sent();
    ASSERT_EQ(requests.size(), 2u);
    // Option 30 with 1 undoes the registration made with 0, and it comes before the cell's close.
    EXPECT_EQ(requests[0], (Sent{30, 1, 0}));
    EXPECT_EQ(requests[1].id, 17);
    EXPECT_EQ(control->getChannelState(0), IfStreamingControl::kStopped);
    EXPECT_EQ(freeUnits(), kPlaybackUnits);

    // Blocked: nothing reaches the recorder until it is connected again.
    control->onInternalConnect(a.dvrId);
}

TEST_F(PlaybackControl, MoreThanFourBoundCellsOrFastPlayAskForKeyFramesOnly) {
    // The number of bound cells decides, not how many are open: one camera among five bound cells
    // already gets key frames only.
    control->setBoundStreaming(0, 5);
    set(0, node(2));
    const std::vector<SentPlaybackRequest> opened = control->takeRequests();
    // The six requests of a normal open without the last, the frame step (21).
    ASSERT_EQ(opened.size(), 5u) << "no first-frame step for key frames only";
    EXPECT_EQ(opened[2].record.dataRequestType, 1);
    EXPECT_EQ(opened[4].id, 24);
    const intptr_t handle = ScriptedPlaybackControl::handleOf(2);
    control->forward();
    control->flush();
    // Speed (28) goes out before play (18); 0 stands for normal speed.
    EXPECT_EQ(sent(), (std::vector<Sent>{{28, handle, 0}, {18, handle, 0}}));

    control->stopAllStreaming(true);
    control->takeRequests();
    control->setBoundStreaming(0, 1);
    open(0, 2);
    playForward();
    control->setSpeedUp();
    control->setSpeedUp();
    control->flush();
    // The speed is sent as a power of two. Twice as fast (1) still plays all frames; four times
    // (2) changes to key frames with option 22 first and then sets the speed.
    EXPECT_EQ(sent(), (std::vector<Sent>{{28, handle, 1}, {22, handle, 1}, {28, handle, 2}}));
}

TEST_F(PlaybackControl, SpeedStopsAtItsEndsAndAudioPlaysOnlyAtNormalSpeed) {
    std::atomic<int> rate{0};
    // Direct, so the slot runs on the thread that emits and the value is there after a flush. A
    // queued call would need an event loop.
    QObject::connect(
        control.get(), &IfPlaybackStreamingControl::updateSpeed, control.get(),
        [&rate](int value) { rate = value; }, Qt::DirectConnection);
    // Six presses reach 64 times; the seventh must change nothing.
    for (int press = 0; press < 7; ++press) {
        control->setSpeedUp();
    }
    control->flush();
    EXPECT_EQ(rate, 64);
    // The step is 1000 at normal speed, so 64 times gives 64000.
    EXPECT_EQ(control->getPlayStep(), 64000);
    control->resetSpeed();
    // Three presses lead through 1/2 and 1/4 to 1/8, and the fourth must change nothing. Slow
    // speeds are reported as negative divisors, so 1/8 is -8, and the step is 1000 / 8 = 125.
    for (int press = 0; press < 4; ++press) {
        control->setSpeedDown();
    }
    control->flush();
    EXPECT_EQ(rate, -8);
    EXPECT_EQ(control->getPlayStep(), 125);
    control->resetSpeed();
    control->flush();
    EXPECT_EQ(rate, 1);

    control->setBoundStreaming(0, 1);
    open(0, 2);
    playForward();
    const intptr_t handle = ScriptedPlaybackControl::handleOf(2);
    control->startAudio(0);
    control->flush();
    EXPECT_EQ(sent(), (std::vector<Sent>{{29, handle, 1}}));
    control->setSpeedUp();
    control->flush();
    EXPECT_EQ(sent(), (std::vector<Sent>{{28, handle, 1}, {29, handle, 0}}));
    // The cell keeps the sound although it is silent at this speed; that is how the return to
    // normal speed knows where to switch it on again.
    EXPECT_EQ(control->getAudioChannel(), 0);
    control->resetSpeed();
    control->flush();
    EXPECT_EQ(sent(), (std::vector<Sent>{{28, handle, 0}, {29, handle, 1}}));
    EXPECT_EQ(control->getAudioChannel(), 0);
}

TEST_F(PlaybackControl, ASeekAnsweredBusyIsSentAgainAfterAPause) {
    control->setBoundStreaming(0, 1);
    open(0, 2);
    // Three busy answers and then success make four requests in all.
    control->script(23, {kBusy, kBusy, kBusy, 1});
    const QDateTime target = tokyo(12, 30, 0);
    control->seek(target);
    // One flush covers all the tries: the repeats happen within a single task on the control's
    // thread, pauses included.
    control->flush();
    const std::vector<SentPlaybackRequest> requests = control->takeRequests();
    ASSERT_EQ(requests.size(), 4u);
    for (size_t index = 0; index < requests.size(); ++index) {
        EXPECT_EQ(requests[index].id, 23);
        EXPECT_EQ(requests[index].param1, ScriptedPlaybackControl::handleOf(2));
        EXPECT_EQ(requests[index].time.type, 0);
        // 12:30 is 1800 s past noon; each repeat asks for the same time.
        EXPECT_EQ(requests[index].time.high, kNoonRecorderSeconds + 1800);
        EXPECT_EQ(requests[index].time.low, 0u);
        if (index > 0) {
            EXPECT_GE(requests[index].at - requests[index - 1].at, std::chrono::milliseconds(400));
        }
    }
    EXPECT_EQ(control->getChannelState(0), IfStreamingControl::kPaused);

    // The cell already shows the time: nothing to send.
    control->setChannelTime(0, KyvTime{0, kNoonRecorderSeconds + 3600, 0});
    control->seek(tokyo(13, 0, 0));
    control->flush();
    EXPECT_TRUE(sent().empty());
}

// A frame from before a seek that is still on its way when the seek has gone out (the wall draws the frames on
// the SDK's threads) is a picture of another time: the cell goes on waiting for the place sought, whether the
// recorder has nothing there or its first frame from there lies far beyond it; a frame of that place ends the
// wait.
struct StaleFrameCase {
    const char* name;
    // What the recorder answers to the seek: 1 is success, 4030005 is no media at that time.
    int seekAnswer;
    // In recorder seconds; 0 means that the recorder sends no frame after the seek.
    uint32_t firstFrameAfterTheSeek;
};

// GoogleTest finds this by argument type, so it must stay in the namespace of StaleFrameCase.
// Failures then show the name instead of raw bytes.
void PrintTo(const StaleFrameCase& staleCase, std::ostream* out) {
    *out << staleCase.name;
}

class PlaybackControlStaleFrame : public PlaybackControl, public ::testing::WithParamInterface<StaleFrameCase> {};

TEST_P(PlaybackControlStaleFrame, ShowsNoDataForTheTimeSoughtUntilAFrameOfThatTime) {
    constexpr uint32_t kSought = kNoonRecorderSeconds + 1800;
    control->setBoundStreaming(0, 1);
    open(0, 2);
    // The open's frame at noon clears the flag, so the cell demonstrably has a picture before the
    // seek.
    control->setChannelTime(0, KyvTime{0, kNoonRecorderSeconds, 0});
    ASSERT_FALSE(control->showsNoData(0)) << "the open's first frame";
    control->script(23, {GetParam().seekAnswer});
    control->seek(tokyo(12, 30, 0));
    control->flush();

    // The late frame of the old place, 1799 s before the time sought. Taking it for the answer to
    // the seek would clear the flag.
    control->setChannelTime(0, KyvTime{0, kNoonRecorderSeconds + 1, 0});
    if (GetParam().firstFrameAfterTheSeek != 0) {
        // In the second case this frame lies 300 s beyond the time sought, so it must not end the
        // wait either.
        control->setChannelTime(0, KyvTime{0, GetParam().firstFrameAfterTheSeek, 0});
    }
    EXPECT_TRUE(control->showsNoData(0));

    control->setChannelTime(0, KyvTime{0, kSought + 1, 0});
    EXPECT_FALSE(control->showsNoData(0)) << "a frame of the time sought";
}

INSTANTIATE_TEST_SUITE_P(
    Seeks, PlaybackControlStaleFrame,
    ::testing::Values(StaleFrameCase{"NothingRecordedThere", 4030005, 0},
                      StaleFrameCase{"RecordingResumesFiveMinutesLater", 1, kNoonRecorderSeconds + 1800 + 300}),
    [](const ::testing::TestParamInfo<StaleFrameCase>& info) { return std::string(info.param.name); });

TEST_F(PlaybackControl, ASeekThatStaysBusyEndsAfterTwentyFiveTries) {
    control->setBoundStreaming(0, 1);
    open(0, 2);
    // More busy answers than tries, so it is the control that ends the series and not the end of
    // the script.
    control->script(23, std::vector<int>(40, kBusy));
    control->seek(tokyo(12, 30, 0));
    control->flush();
    EXPECT_EQ(sent().size(), 25u);
    // Giving up on a seek does not close the cell; it stays open and paused.
    EXPECT_EQ(control->getChannelState(0), IfStreamingControl::kPaused);
    std::ifstream log(dataFolder.dataFile("PldLog/stream_1.txt"));
    int failures = 0;
    for (std::string line; std::getline(log, line);) {
        // Adds 1 for each line that holds the text. The 25 busy answers together may leave one
        // such line, not one each.
        failures += line.find(" | Error | MSG: channel=0, errorCode=4004001 | FUNC: "
                              "IfPlaybackStreamingControl::processConnectFailed |") != std::string::npos;
    }
    EXPECT_EQ(failures, 1);
}

TEST_F(PlaybackControl, ALostConnectionClosesTheCellAndOpensItAgainAtThePlayTime) {
    control->setBoundStreaming(0, 1);
    open(0, 2);
    // One scripted failure for the first play; the play after the reopening gets the usual answer.
    control->script(18, {kConnectionFailed});
    control->forward();
    control->flush();
    // The first flush covers the play that fails, the second the reopening queued behind it.
    control->flush();
    const std::vector<SentPlaybackRequest> requests = control->takeRequests();
    std::vector<int> ids;
    for (const SentPlaybackRequest& request : requests) {
        ids.push_back(request.id);
    }
    ASSERT_GE(ids.size(), 4u);
    // Speed, the refused play, the close and then option 30. What follows is checked by the open's
    // time and the final play alone.
    EXPECT_EQ(std::vector<int>(ids.begin(), ids.begin() + 4), (std::vector<int>{28, 18, 17, 30}));
    const auto reopen = std::find_if(requests.begin(), requests.end(),
                                     [](const SentPlaybackRequest& request) { return request.id == 16; });
    ASSERT_NE(reopen, requests.end());
    // The cell comes back at the play time, which still stands at noon, not at a frame it had last
    // shown.
    EXPECT_EQ(reopen->record.beginTime.high, kNoonRecorderSeconds);
    EXPECT_EQ(ids.back(), 18) << "opened again and played";
    EXPECT_EQ(control->getChannelState(0), IfStreamingControl::kPlaying);
}

TEST_F(PlaybackControl, RecordDaysOfAMonthComeFromTheCellsRecorder) {
    control->setBoundStreaming(0, 1);
    open(0, 2);
    std::vector<uint8_t> days(32, 0);
    // Three different values on distant days, so a shifted day or a value reduced to yes or no
    // would show.
    days[0] = 1;
    days[14] = 3;
    days[30] = 9;
    control->setMonthDays(days);
    const uint8_t* answer = control->getChannelRecordDays(0, 2024, 3);
    ASSERT_NE(answer, nullptr);
    // The answer points to 32 bytes, which are copied before the next query is made.
    EXPECT_EQ(std::vector<uint8_t>(answer, answer + 32), days);
    const std::vector<SentPlaybackRequest> requests = control->takeRequests();
    // No flush is needed: the question goes out on the caller's thread, because the caller waits
    // for the days.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].id, 33);
    EXPECT_EQ(requests[0].param2, 0);
    EXPECT_EQ(requests[0].status.cameraId, 2);
    // The 2nd of March, 00:00 on the recorder's clock.
    EXPECT_EQ(requests[0].status.time.high, 1709337600u);

    EXPECT_EQ(control->getChannelRecordDays(1, 2024, 3), nullptr) << "off the page";
    control->script(33, {0});
    answer = control->getChannelRecordDays(0, 2024, 3);
    ASSERT_NE(answer, nullptr);
    // A query the recorder does not answer with success gives a month without recordings rather
    // than null, and none of the earlier month's days remain. Null is the answer for a cell off
    // the page.
    EXPECT_EQ(std::vector<uint8_t>(answer, answer + 32), std::vector<uint8_t>(32, 0));
}

TEST_F(PlaybackControl, ACellLaggingThePlayClockIsPausedAndOpenedAgainWhereTheClockIs) {
    control->setBoundStreaming(0, 2);
    open(0, 2);
    open(1, 3);
    playForward();
    const intptr_t lagging = ScriptedPlaybackControl::handleOf(2);
    const intptr_t near = ScriptedPlaybackControl::handleOf(3);
    // The clock stands at noon, so this cell is 5 s behind and the other 2 s ahead. After one
    // tick, at noon plus 1, they are 6 s and 1 s away, on either side of the limit of 3 s.
    control->setChannelTime(0, KyvTime{0, kNoonRecorderSeconds - 5, 0});
    control->setChannelTime(1, KyvTime{0, kNoonRecorderSeconds + 2, 0});

    std::vector<SentPlaybackRequest> requests;
    // Each look empties the control's list, so the requests are gathered over several looks until
    // the play (18) that ends the correction.
    ASSERT_TRUE(testsupport::waitUntil([&] {
        for (const SentPlaybackRequest& request : control->takeRequests()) {
            requests.push_back(request);
        }
        return !requests.empty() && requests.back().id == 18;
    }));
    std::vector<Sent> order;
    for (const SentPlaybackRequest& request : requests) {
        order.push_back({request.id, request.param1, request.param2});
    }
    ASSERT_EQ(order.size(), 4u);
    // Pause, seek to the clock, speed, play: the cell is put right on its open stream, without a
    // close and a new open.
    EXPECT_EQ(order[0], (Sent{24, lagging, 0}));
    EXPECT_EQ(order[1].id, 23);
    EXPECT_EQ(order[1].param1, lagging);
    EXPECT_EQ(requests[1].time.high, kNoonRecorderSeconds + 1) << "where the clock is after one tick";
    EXPECT_EQ(order[2], (Sent{28, lagging, 0}));
    EXPECT_EQ(order[3], (Sent{18, lagging, 0}));
    for (const Sent& request : order) {
        EXPECT_NE(request.param1, near) << "a cell within 3 s is left alone";
    }
}

TEST_F(PlaybackControl, EndingAScrollWhilePausedStartsNothing) {
    control->setBoundStreaming(0, 1);
    open(0, 2);
    control->startScrollSeek();
    // Ending with 0 leaves playback still, ending with 1 plays forward.
    control->endScrollSeek(0);
    control->flush();
    EXPECT_TRUE(sent().empty());
    EXPECT_EQ(control->getPlayState(), IfPlaybackStreamingControl::kStill);

    control->startScrollSeek();
    control->endScrollSeek(1);
    control->flush();
    const std::vector<Sent> played = sent();
    ASSERT_FALSE(played.empty());
    EXPECT_EQ(played.back().id, 18);
}

TEST_F(PlaybackControl, AFrameStepTooFarFromTheLastFrameOpensTheCellAtTheNewTime) {
    control->setBoundStreaming(0, 2);
    open(0, 2);
    open(1, 3);
    const intptr_t far = ScriptedPlaybackControl::handleOf(2);
    const intptr_t close = ScriptedPlaybackControl::handleOf(3);
    // One cell's last frame is a minute behind the clock, the other's is level with it. A single
    // step can bring just the second one to the new time.
    control->setChannelTime(0, KyvTime{0, kNoonRecorderSeconds - 60, 0});
    control->setChannelTime(1, KyvTime{0, kNoonRecorderSeconds, 0});
    control->nextFrame();
    control->flush();
    // The second flush covers what the step itself has queued.
    control->flush();
    const std::vector<SentPlaybackRequest> requests = control->takeRequests();
    std::vector<Sent> order;
    for (const SentPlaybackRequest& request : requests) {
        order.push_back({request.id, request.param1, request.param2});
    }
    ASSERT_EQ(order.size(), 2u);
    // The near cell steps by one frame (21), while the far one is sent to the new time by a seek
    // (23). One frame does not reach the next full second, so that time still reads noon.
    EXPECT_EQ(order[0], (Sent{21, close, 0}));
    EXPECT_EQ(order[1].id, 23);
    EXPECT_EQ(order[1].param1, far);
    EXPECT_EQ(requests[1].time.high, kNoonRecorderSeconds);
    EXPECT_EQ(control->getPlayState(), IfPlaybackStreamingControl::kStill);
}

TEST_F(PlaybackControl, ANewQualityPausesSwitchesAndSeeksPastThePlayTime) {
    control->setBoundStreaming(0, 1);
    open(0, 2);
    playForward();
    set(0, node(2, 1));
    const std::vector<SentPlaybackRequest> requests = control->takeRequests();
    // Pause, change of quality (200) and seek, on the stream that is already open: neither a close
    // (17) nor an open (16) is among them.
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].id, 24);
    EXPECT_EQ(requests[1].id, 200);
    EXPECT_EQ(requests[1].record.qualityMode, 1);
    EXPECT_EQ(requests[2].id, 23);
    // The play time plus 1 s; a sync tick in between may have moved the play time on.
    EXPECT_GE(requests[2].time.high, kNoonRecorderSeconds + 1);
    EXPECT_LE(requests[2].time.high, kNoonRecorderSeconds + 3);
}

TEST_F(PlaybackControl, SwappingCellsMovesTheSoundWithItsStream) {
    control->setBoundStreaming(0, 2);
    open(0, 2);
    open(1, 3);
    control->startAudio(0);
    // Follows without a flush; the control's thread takes the two orders one after the other, so
    // the sound is on when the cells change places.
    control->switchChannelStreaming(0, 1);
    control->flush();
    EXPECT_EQ(control->getAudioChannel(), 1);
    // Cell 1 now holds the stream opened for camera 2, which cell 0 showed before.
    EXPECT_EQ(control->getPlaybackInfo(1).streamHandle,
              reinterpret_cast<KyvHandle>(ScriptedPlaybackControl::handleOf(2)));
    const std::vector<Sent> requests = sent();
    // The first request is the sound switched on by startAudio().
    ASSERT_EQ(requests.size(), 3u);
    // Option 2 gives each stream its new cell number as user data, so its frames arrive under that
    // cell without a new open.
    EXPECT_EQ(requests[1], (Sent{2, ScriptedPlaybackControl::handleOf(3), 0}));
    EXPECT_EQ(requests[2], (Sent{2, ScriptedPlaybackControl::handleOf(2), 1}));
}

} // namespace
} // namespace streamingtest
