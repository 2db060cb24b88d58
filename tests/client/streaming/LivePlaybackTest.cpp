// Instant playback's requests, in order, with its one way out scripted; the connection manager is real, with
// emulator A connected, since an open looks A up by its list position and takes one of its playback units.
// The zone is Asia/Tokyo (UTC+9, no daylight saving), so recorder seconds run 9 hours ahead of the true ones.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>

#include "ManagerFixture.h"
#include "ScriptedLivePlayback.h"
#include "TokyoZone.h"

namespace streamingtest {
namespace {

using managertest::ManagerFixture;
using managertest::StoredRecorder;
using testsupport::RecorderEmulatorProcess;

// The manager's free playback units for A while nothing is open. Units are counted apart from the
// requests, so the tests check both.
constexpr int kPlaybackUnits = 64;
constexpr intptr_t kHandle = ScriptedLivePlayback::kStreamHandle;
constexpr int kCamera = 2;
// 2024-03-02 00:00:00 in Tokyo, as a recorder counts it.
constexpr uint32_t kSecondOfMarchRecorderSeconds = 1709337600;

int32_t mediaCallback(KyvHandle, KyvUserDefinedData, KyvFramePackageHeader*) {
    return 0;
}

const intptr_t kCallback = reinterpret_cast<intptr_t>(&mediaCallback);

class LivePlayback : public ManagerFixture {
protected:
    void SetUp() override {
        ASSERT_TRUE(kTokyo);
        a.port = emulator.port();
        store({&a});
        ASSERT_NE(start(std::chrono::milliseconds(0)), nullptr);
        ASSERT_TRUE(log.waitFor("deviceConnected", a.dvrId));
        playback = std::make_unique<ScriptedLivePlayback>(mediaCallback, 4);
        record.cameraId = kCamera;
        // Noon on 1 March 2024 in recorder seconds, half a day before
        // kSecondOfMarchRecorderSeconds.
        record.beginTime = KyvTime{KYV_TIME_LINUX, 1709294400, 0};
        record.gopCount = 15;
        record.userData = reinterpret_cast<KyvUserDefinedData>(4);
        record.dataRequestType = KYV_PLAYBACK_KEY_FRAMES;
    }

    void TearDown() override {
        // The manager waits for every playback unit before it lets A go.
        playback.reset();
        ManagerFixture::TearDown();
    }

    // Opened on A's record, its requests taken.
    void open() {
        ASSERT_EQ(playback->open(0, &record), 1);
        // Drops the requests of the open, so that the next check sees just what the test itself
        // causes.
        playback->requests.take();
    }

    // Checks that each request went to A on operation 2 and service 2, then reduces it to its
    // option and parameters. Tests that need the copied records call take() directly instead, as
    // either way empties the list.
    std::vector<Sent> sent() {
        std::vector<Sent> result;
        for (const InstantRequest& request : playback->requests.take()) {
            EXPECT_EQ(request.recorder, a.dvrId);
            EXPECT_EQ(request.op, 2);
            EXPECT_EQ(request.service, 2);
            result.push_back({request.id, request.param1, request.param2});
        }
        return result;
    }

    int freeUnits() { return entry(a.dvrId).playbackCount->available(); }

    RecorderEmulatorProcess emulator{acceptingOptions(recordPath("a"))};
    StoredRecorder a;
    KyvPlaybackInfo record{};
    std::unique_ptr<ScriptedLivePlayback> playback;
};

// Option 15 registers the callback, 30 goes out before both open and close, 16 opens and 17
// closes. The callback is sent again after a refusal, left out once accepted, and due again after
// a successful close, which is why the opens below send one, three, two and three requests.
TEST_F(LivePlayback, TheCallbackIsRegisteredUntilAcceptedAndAgainOnlyAfterASuccessfulClose) {
    // With the callback refused, the open gives up at once: neither 30 nor 16 follows.
    playback->requests.script(KYVOPT_RECORDED_MEDIA_PLAYBACK_SET_MEDIA_CALL_BACK, {1004});
    EXPECT_EQ(playback->open(0, &record), 0);
    EXPECT_EQ(sent(), (std::vector<Sent>{{15, kCallback, 0}}));

    // This time the callback is accepted and the open itself is refused. No close follows, since
    // there is no stream, and no unit is taken.
    playback->requests.script(KYVOPT_RECORDED_MEDIA_PLAYBACK_OPEN, {KYVCODE_E_RECORDED_MEDIA_OPEN_FAILED});
    EXPECT_EQ(playback->open(0, &record), 0);
    const std::vector<InstantRequest> failed = playback->requests.take();
    ASSERT_EQ(failed.size(), 3u);
    EXPECT_EQ(failed[1].id, 30);
    EXPECT_EQ(failed[2].id, 16);
    EXPECT_FALSE(playback->isOpen());
    EXPECT_EQ(freeUnits(), kPlaybackUnits);

    // No media in the window still counts as open.
    playback->requests.script(KYVOPT_RECORDED_MEDIA_PLAYBACK_OPEN, {KYVCODE_E_RECORDED_MEDIA_NO_MEDIA_DATA});
    EXPECT_EQ(playback->open(0, &record), 1);
    const std::vector<InstantRequest> opened = playback->requests.take();
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[0].recorder, a.dvrId);
    EXPECT_EQ((Sent{opened[0].id, opened[0].param1, opened[0].param2}), (Sent{30, 0, 0}));
    EXPECT_EQ(opened[1].id, 16);
    EXPECT_EQ(opened[1].param1, 1);
    EXPECT_NE(opened[1].param2, reinterpret_cast<intptr_t>(&record)) << "the caller's record is copied";
    EXPECT_EQ(opened[1].playback.cameraId, kCamera);
    EXPECT_EQ(opened[1].playback.beginTime.high, record.beginTime.high);
    EXPECT_EQ(opened[1].playback.userData, record.userData);
    EXPECT_TRUE(playback->isOpen());
    EXPECT_EQ(freeUnits(), kPlaybackUnits - 1);

    playback->close();
    // The close names the same record address as the open did, so the record has to stay in place
    // inside the playback while the stream is open.
    EXPECT_EQ(sent(), (std::vector<Sent>{{30, 1, 0}, {17, 1, opened[1].param2}}));
    EXPECT_FALSE(playback->isOpen());
    EXPECT_EQ(freeUnits(), kPlaybackUnits);

    EXPECT_EQ(playback->open(0, &record), 1);
    EXPECT_EQ(sent(), (std::vector<Sent>{{15, kCallback, 0}, {30, 0, 0}, {16, 1, opened[1].param2}}));
}

// An answer of 0 to the close means the recorder still has the stream. Giving up the unit or the
// handle then would lose track of it, so the playback stays open and can be closed again later.
TEST_F(LivePlayback, ARefusedCloseKeepsTheStreamAndItsUnit) {
    open();
    playback->requests.script(KYVOPT_RECORDED_MEDIA_PLAYBACK_CLOSE, {0});
    playback->close();
    EXPECT_EQ(sent().size(), 2u);
    EXPECT_TRUE(playback->isOpen());
    EXPECT_EQ(freeUnits(), kPlaybackUnits - 1);

    playback->pause();
    EXPECT_EQ(sent(), (std::vector<Sent>{{24, kHandle, 0}})) << "the stream is still there";

    // The one scripted refusal is used up, so this close gets the default answer 1 and succeeds. A
    // second closeIfOpen finds nothing open and sends nothing.
    playback->closeIfOpen();
    const std::vector<Sent> closing = sent();
    ASSERT_EQ(closing.size(), 2u);
    EXPECT_EQ(closing[1].id, 17);
    EXPECT_FALSE(playback->isOpen());
    EXPECT_EQ(freeUnits(), kPlaybackUnits);
    playback->closeIfOpen();
    EXPECT_TRUE(sent().empty());
}

// The recorder accepts the open but the manager has no unit left, so the playback must close the
// new stream itself. The four requests are 15, 30, 16 and 17: unlike an ordinary close, this one
// sends no 30 ahead of the 17.
TEST_F(LivePlayback, AnOpenWithoutAFreeUnitClosesTheNewStreamAgainAndFails) {
    for (int unit = 0; unit < kPlaybackUnits; ++unit) {
        ASSERT_TRUE(manager->refPlaybackServiceHandleByUUID(a.dvrId));
    }
    EXPECT_EQ(playback->open(0, &record), 0);
    const std::vector<InstantRequest> requests = playback->requests.take();
    ASSERT_EQ(requests.size(), 4u);
    EXPECT_EQ(requests[2].id, 16);
    EXPECT_EQ((Sent{requests[3].id, requests[3].param1, requests[3].param2}), (Sent{17, 1, requests[2].param2}));
    // The copy shows that the handle was already in the record when the close went out, so the
    // recorder can tell which stream is meant.
    EXPECT_EQ(requests[3].playback.streamHandle, reinterpret_cast<KyvHandle>(kHandle));
    EXPECT_FALSE(playback->isOpen());
    EXPECT_EQ(freeUnits(), 0);
    // Given back here because the manager waits for every unit in TearDown.
    for (int unit = 0; unit < kPlaybackUnits; ++unit) {
        manager->derefPlaybackServiceHandleByUUID(a.dvrId);
    }
}

// The rate is 2 to the power of the step, and the steps run from -3 to 6. Eight steps up from 0
// stop at 6, a rate of 64; twelve down pass nine steps to -3, a rate of 0.125, and stay there. The
// calls return false because no stream is open, although the step itself moves.
TEST_F(LivePlayback, WhileClosedTheSpeedIsKeptWithinItsStepsAndNothingIsSent) {
    for (int step = 0; step < 8; ++step) {
        EXPECT_FALSE(playback->setSpeedUp());
    }
    EXPECT_FLOAT_EQ(playback->getSpeedRate(), 64.0F);
    for (int step = 0; step < 12; ++step) {
        EXPECT_FALSE(playback->setSpeedDown());
    }
    EXPECT_FLOAT_EQ(playback->getSpeedRate(), 0.125F);

    playback->pause();
    EXPECT_FALSE(playback->forward());
    EXPECT_FALSE(playback->nextFrame());
    EXPECT_FALSE(playback->seek(KyvTime{KYV_TIME_LINUX, 1709294400, 0}));
    EXPECT_FALSE(playback->startAudio());
    EXPECT_FALSE(playback->stopAudio());
    playback->setUserDefinedData(9);
    const uint8_t* days = playback->getRecordDaysOfMonth(2024, 3);
    EXPECT_TRUE(std::all_of(days, days + IfLivePlayback::kDayFlagCount, [](uint8_t day) { return day == 0; }));
    EXPECT_TRUE(playback->requests.take().empty());

    // Moves the step from -3 to -2, a rate of 0.25, so that the 1.0 after the open can only come
    // from a reset.
    playback->setSpeedUp();
    open();
    EXPECT_FLOAT_EQ(playback->getSpeedRate(), 1.0F) << "an open starts at speed 0";
}

// The record starts with whole GOPs, which suits steps 0 and 1, so the first step up sends just
// the speed. From step 2, a rate of 4, option 22 asks for key frames with 1, and on the way back
// for whole GOPs with 0. In both directions it goes out before the speed in option 28.
TEST_F(LivePlayback, SpeedStepsSwitchToKeyFramesFromTheSecondStepUpAndBack) {
    record.dataRequestType = KYV_PLAYBACK_WHOLE_GOPS;
    open();
    EXPECT_TRUE(playback->setSpeedUp());
    EXPECT_EQ(sent(), (std::vector<Sent>{{28, kHandle, 1}}));
    EXPECT_TRUE(playback->setSpeedUp());
    EXPECT_EQ(sent(), (std::vector<Sent>{{22, kHandle, 1}, {28, kHandle, 2}}));
    EXPECT_FLOAT_EQ(playback->getSpeedRate(), 4.0F);
    EXPECT_TRUE(playback->setSpeedDown());
    EXPECT_EQ(sent(), (std::vector<Sent>{{22, kHandle, 0}, {28, kHandle, 1}}));

    // Going from step 1 to 0 stays within whole GOPs, so no option 22 is sent. The recorder's
    // refusal of the speed comes back as false.
    playback->requests.script(KYVOPT_RECORDED_MEDIA_PLAYBACK_SET_SPEED, {KYVCODE_E_NETWORK_CONNECT_FAILED});
    EXPECT_FALSE(playback->setSpeedDown());
    EXPECT_EQ(sent(), (std::vector<Sent>{{28, kHandle, 0}}));
}

// After the open each transport request carries the stream handle in param1. The first forward
// also corrects the frame type with option 22; the second has nothing left to correct and sends 18
// alone.
TEST_F(LivePlayback, TransportOperationsNameTheOpenStream) {
    open();
    // The caller's record asked for key frames, which speed 0 does not.
    EXPECT_TRUE(playback->forward());
    EXPECT_EQ(sent(), (std::vector<Sent>{{22, kHandle, 0}, {18, kHandle, 0}}));
    EXPECT_TRUE(playback->forward());
    EXPECT_EQ(sent(), (std::vector<Sent>{{18, kHandle, 0}}));

    // A single frame step pauses first, with 24, and then asks for the next frame with 21. The
    // result is that of the 21, so its failure makes the call false.
    playback->requests.script(KYVOPT_RECORDED_MEDIA_PLAYBACK_NEXT, {KYVCODE_E_RECORDED_MEDIA_RECORD_STATUS_FAILURE});
    EXPECT_FALSE(playback->nextFrame());
    EXPECT_EQ(sent(), (std::vector<Sent>{{24, kHandle, 0}, {21, kHandle, 0}}));

    // 100 seconds after the record's begin, with a non-zero low part, so that dropping either half
    // of the time would be noticed.
    const KyvTime target{KYV_TIME_LINUX, 1709294500, 250};
    EXPECT_TRUE(playback->seek(target));
    const std::vector<InstantRequest> seek = playback->requests.take();
    ASSERT_EQ(seek.size(), 1u);
    EXPECT_EQ(seek[0].id, 23);
    EXPECT_EQ(seek[0].param1, kHandle);
    EXPECT_EQ(seek[0].time.high, target.high);
    EXPECT_EQ(seek[0].time.low, target.low);

    EXPECT_TRUE(playback->startAudio());
    EXPECT_TRUE(playback->stopAudio());
    playback->setUserDefinedData(9);
    EXPECT_EQ(sent(), (std::vector<Sent>{{29, kHandle, 1}, {29, kHandle, 0}, {2, kHandle, 9}}));

    // The record was opened with user data 4, so the 9 in its closing copy proves that the change
    // reached the record as well as the recorder.
    playback->close();
    const std::vector<InstantRequest> closing = playback->requests.take();
    ASSERT_EQ(closing.size(), 2u);
    EXPECT_EQ(closing[1].playback.userData, reinterpret_cast<KyvUserDefinedData>(9))
        << "the new user data is the record's";
}

// The query names a moment inside the month rather than its first second: for March 2024 it sends
// midnight of the 2nd, in recorder time.
TEST_F(LivePlayback, TheMonthQueryAsksForTheSecondOfTheMonthInRecorderTimeAndCopiesTheDayFlags) {
    open();
    for (int day = 0; day < IfLivePlayback::kDayFlagCount; ++day) {
        // Sets days 0, 3, 6 and so on, an uneven pattern in which a shifted or partial copy would
        // not match.
        playback->monthDays[day] = day % 3 == 0 ? 1 : 0;
    }
    const uint8_t* days = playback->getRecordDaysOfMonth(2024, 3);
    const std::vector<InstantRequest> requests = playback->requests.take();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].id, 33);
    EXPECT_EQ(requests[0].param2, 0);
    EXPECT_EQ(requests[0].status.cameraId, kCamera);
    EXPECT_EQ(requests[0].status.time.type, KYV_TIME_LINUX);
    EXPECT_EQ(requests[0].status.time.high, kSecondOfMarchRecorderSeconds);
    EXPECT_TRUE(std::equal(days, days + IfLivePlayback::kDayFlagCount, playback->monthDays.begin()));

    // The flags are copied whatever the answer.
    playback->requests.script(KYVOPT_RECORDED_MEDIA_GET_MONTH_STATUS, {KYVCODE_E_RECORDED_MEDIA_RECORD_STATUS_FAILURE});
    // 7 differs from the 0 and 1 of the first query, so finding it at the last day shows fresh
    // flags and not ones left from before.
    playback->monthDays.fill(7);
    days = playback->getRecordDaysOfMonth(2024, 3);
    EXPECT_EQ(days[30], 7);

    // The script would still supply 7 for each day, so the zeros show that a closed playback
    // clears its flags instead of returning the previous answer.
    playback->close();
    days = playback->getRecordDaysOfMonth(2024, 3);
    EXPECT_TRUE(std::all_of(days, days + IfLivePlayback::kDayFlagCount, [](uint8_t day) { return day == 0; }));
}

} // namespace
} // namespace streamingtest
