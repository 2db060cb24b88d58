// End to end: the playback control with the real SDK against an emulator recorded since 1970, played
// forward in four cells (cameras 1 to 4) while the play clock runs.
#include <gtest/gtest.h>

#include <QMetaObject>

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <thread>

#include "ManagerFixture.h"
#include "TokyoZone.h"
#include "WaitUntil.h"
#include "interface/preview_playback/timeline/WallClockSeconds.h"
#include "render/IfPlaybackStreamingControl.h"

namespace streamingtest {
namespace {

using managertest::ManagerFixture;
using managertest::StoredRecorder;
using testsupport::RecorderEmulatorProcess;

// The real control, counting the options it sends.
class CountingPlaybackControl : public IfPlaybackStreamingControl {
public:
    using IfPlaybackStreamingControl::IfPlaybackStreamingControl;
    // The thread is ended here, not left to the base destructor: it calls the execute() override
    // below, which uses mutex_ and sent_, and both are destroyed right after this body.
    ~CountingPlaybackControl() override {
        quit();
        wait();
    }

    // Counts the request before passing it on, so one that is still waiting for the recorder's
    // answer is counted too.
    int execute(const QUuid& recorder, int op, int service, int id, intptr_t param1,
                intptr_t param2) override {
        {
            // Held for the count alone. The real call below can block for as long as the recorder
            // is silent, and sentOf() must not wait for that.
            std::lock_guard lock(mutex_);
            ++sent_[id];
        }
        return IfPlaybackStreamingControl::execute(recorder, op, service, id, param1, param2);
    }

    int sentOf(int option) {
        std::lock_guard lock(mutex_);
        // An option that was not sent gets a zero entry from the map, so the answer is 0; this
        // insertion is why the method is not const.
        return sent_[option];
    }

    void flush() {
        // Queues an empty call behind the work already posted to the control's thread and blocks
        // until it has run. It must come from another thread, since a blocking queued call to
        // one's own thread deadlocks. Work posted later, even by the tasks waited for, is not
        // covered.
        QMetaObject::invokeMethod(
            this, [] {}, Qt::BlockingQueuedConnection);
    }

private:
    std::mutex mutex_;
    std::map<int, int> sent_;
};

// What the frame callback saw; it reports each frame's time back as the main window does.
struct Frames {
    // Guards the fields below: the frame callback writes them while the test thread reads and
    // clears them.
    std::mutex mutex;
    std::set<intptr_t> userData;
    int timedFrames = 0;
    // The recorder's seconds of each cell's latest frame.
    std::map<intptr_t, uint32_t> lastSecond;
    // Not owned. While it is null the callback still notes the cell number but drops the frame's
    // time.
    CountingPlaybackControl* control = nullptr;
};

Frames& frames() {
    // The callback is a plain function whose user data already carries the cell number, so it
    // reaches its state through this one object. The object outlives each test, and SetUp has to
    // empty it.
    static Frames seen;
    return seen;
}

int32_t frameCallback(KyvHandle, KyvUserDefinedData userData, KyvFramePackageHeader* record) {
    Frames& seen = frames();
    std::lock_guard lock(seen.mutex);
    // The user data is the cell number itself cast to a pointer, not an address to read from; cell
    // 0 arrives as null.
    const intptr_t channel = reinterpret_cast<intptr_t>(userData);
    seen.userData.insert(channel);
    // A frame without a header or without a time proves that the cell delivers, but must not move
    // the synchronisation.
    if (seen.control != nullptr && record != nullptr && record->header.time.high != 0) {
        // Called with the mutex held, so once TearDown has set control to null under the same
        // mutex, no callback is still inside the control.
        seen.control->setChannelTime(static_cast<int>(channel), record->header.time);
        ++seen.timedFrames;
        seen.lastSecond[channel] = record->header.time.high;
    }
    return 0;
}

std::vector<std::string> recordedSince1970(std::vector<std::string> options) {
    // The playback decoder takes H.264.
    options.insert(options.end(), {"--recording-start", "1000", "--cameras", "5", "--video", "64x48@25"});
    // Yields 1=h264 up to 4=h264, the four cameras the cells show. Camera 5 exists on the recorder
    // but gets no codec option.
    for (int camera = 1; camera <= 4; ++camera) {
        options.insert(options.end(), {"--codec", std::to_string(camera) + "=h264"});
    }
    return options;
}

class PlaybackAgainstEmulator : public ManagerFixture {
protected:
    // Extra emulator options of a derived fixture. SetUp asks for them, not a constructor, so the
    // derived override is the one reached.
    virtual std::vector<std::string> faultOptions() const { return {}; }

    void SetUp() override {
        ASSERT_TRUE(kTokyo);
        std::vector<std::string> options = acceptingOptions(recordPath("a"));
        const std::vector<std::string> faults = faultOptions();
        options.insert(options.end(), faults.begin(), faults.end());
        emulator = std::make_unique<RecorderEmulatorProcess>(recordedSince1970(options));
        ASSERT_TRUE(emulator->started());
        // The port is known once the emulator runs, so the recorder is stored after that and the
        // manager started last.
        a.port = emulator->port();
        store({&a});
        ASSERT_NE(start(std::chrono::milliseconds(0)), nullptr);
        // An open reads the connected recorder's entry, so no cell may be set before this line is
        // logged.
        ASSERT_TRUE(log.waitFor("deviceConnected", a.dvrId));
        control = std::make_unique<CountingPlaybackControl>(frameCallback);
        // The new control and the emptied results appear to the callback in one step. Cell numbers
        // left from an earlier test would let a wait for frames end before any had come.
        std::lock_guard lock(frames().mutex);
        frames().control = control.get();
        frames().userData.clear();
        frames().timedFrames = 0;
        frames().lastSecond.clear();
    }

    void TearDown() override {
        // GoogleTest runs TearDown even when an assertion in SetUp failed, and then the control
        // may not have been created.
        if (control == nullptr) {
            ManagerFixture::TearDown();
            return;
        }
        // Stop first, then detach the callback, then destroy the control, and let the manager go
        // last. The frames' mutex is not held during the stop, because a frame still on its way
        // needs it to get through the callback.
        control->stopAllStreaming(true);
        {
            std::lock_guard lock(frames().mutex);
            frames().control = nullptr;
        }
        control.reset();
        ManagerFixture::TearDown();
    }

    // Cells count from 0, cameras from 1. The open runs on the control's thread, so a caller that
    // wants its outcome has to flush or wait afterwards.
    void showCamera(int channel, int camera) {
        ViewPortChannelInfo node;
        node.NVR_CH_ID = camera;
        node.nvrUuid = a.dvrId;
        node.cameraEnable = 1;
        node.connetOrDisplayMode = 1;
        control->setStreaming(channel, node);
    }

    std::set<intptr_t> userDataSeen() {
        std::lock_guard lock(frames().mutex);
        return frames().userData;
    }

    // A frame of the cell from before `time` (local) has come.
    bool frameBefore(int channel, const QDateTime& time) {
        // Looks at the cell's latest frame at each check, not at all frames since the last one.
        // Both sides are recorder seconds, and a frame exactly at the given time does not count.
        return testsupport::waitUntil(
            [&] {
                std::lock_guard lock(frames().mutex);
                const auto last = frames().lastSecond.find(channel);
                return last != frames().lastSecond.end() && last->second != 0 &&
                       last->second < WallClockSeconds::fromLocal(time);
            },
            std::chrono::seconds(30));
    }

    std::unique_ptr<RecorderEmulatorProcess> emulator;
    StoredRecorder a;
    std::unique_ptr<CountingPlaybackControl> control;
};

TEST_F(PlaybackAgainstEmulator, FourCellsPlayTogetherWithoutDriftAndStopAllGivesEverythingBack) {
    control->setBoundStreaming(0, 4);
    // Set before the cells are shown, since they open at the play time. A day ago lies well inside
    // the recording.
    control->setPlayClock(QDateTime::currentDateTime().addDays(-1));
    for (int channel = 0; channel < 4; ++channel) {
        showCamera(channel, channel + 1);
    }
    control->flush();
    for (int channel = 0; channel < 4; ++channel) {
        ASSERT_EQ(control->getChannelState(channel), IfStreamingControl::kPaused) << channel;
    }
    control->forward();
    // The sets must be equal: each of the four cells has delivered a frame under its own number,
    // and no other number has turned up.
    ASSERT_TRUE(testsupport::waitUntil([&] { return userDataSeen() == std::set<intptr_t>{0, 1, 2, 3}; }));

    std::this_thread::sleep_for(std::chrono::seconds(10));
    {
        std::lock_guard lock(frames().mutex);
        EXPECT_GT(frames().timedFrames, 0) << "the frames' times drive the synchronisation";
    }
    // One open for each cell. A fifth would mean that the synchronisation had lost a cell and
    // opened it anew during the ten seconds.
    EXPECT_EQ(control->sentOf(KYVOPT_RECORDED_MEDIA_PLAYBACK_OPEN), 4) << "no cell opened again";
    EXPECT_EQ(control->sentOf(KYVOPT_RECORDED_MEDIA_PLAYBACK_CLOSE), 0);

    // Read before the stop; the clock may run on until the stop takes effect, hence the comparison
    // with at least this time below.
    const QDateTime played = control->getPlayTime();
    control->stopAllStreaming(true);
    EXPECT_EQ(control->sentOf(KYVOPT_RECORDED_MEDIA_PLAYBACK_CLOSE), 4);
    EXPECT_EQ(entry(a.dvrId).playbackCount->available(), 64);
    for (int channel = 0; channel < 4; ++channel) {
        EXPECT_EQ(control->getChannelState(channel), IfStreamingControl::kStopped);
    }
    EXPECT_FALSE(control->getPlayTime().isNull());
    EXPECT_GE(control->getPlayTime(), played) << "the last play time is kept";
}

// A recorder that takes the playback open's media list request and never answers it; the device time-out
// is a minute.
class PlaybackAgainstSilentRecorder : public PlaybackAgainstEmulator {
protected:
    std::vector<std::string> faultOptions() const override { return {"--delay", "/Quor/PB/list/*=600000"}; }

    // Reads the emulator's record afresh at each call; rfind from position 0 is a test for the
    // prefix.
    bool listRequested() const {
        for (const std::string& request : RecorderEmulatorProcess::readRecord(recordPath("a"))) {
            if (request.rfind("GET /Quor/PB/list/", 0) == 0) {
                return true;
            }
        }
        return false;
    }
};

TEST_F(PlaybackAgainstSilentRecorder, StopAllEndsAnOpenWaitingOnTheRecorderAndFreesTheCallersAtOnce) {
    control->setBoundStreaming(0, 4);
    control->setPlayClock(QDateTime::currentDateTime().addDays(-1));
    showCamera(0, 1);
    // Without this wait the stop could come before the open has reached the recorder, and the test
    // would not meet a blocked request.
    ASSERT_TRUE(testsupport::waitUntil([&] { return listRequested(); }));

    std::atomic<bool> stopped{false};
    // Leaving playback runs on its own thread so that the test can put a limit on it.
    std::thread leavingPlayback([&] {
        control->stopAllStreaming(true);
        control->setBoundStreaming(0, 1);
        stopped = true;
    });
    // 20 s is far below the time-out of a minute, so a stop that sat it out fails here. It is an
    // EXPECT because an ASSERT would return past the join, and destroying a joinable thread ends
    // the program.
    EXPECT_TRUE(testsupport::waitUntil([&] { return stopped.load(); }, std::chrono::seconds(20)))
        << "leaving playback waits for the recorder's time-out";
    leavingPlayback.join();
    EXPECT_EQ(control->getChannelState(0), IfStreamingControl::kStopped);
    EXPECT_EQ(entry(a.dvrId).playbackCount->available(), 64) << "the unit is given back";
}

// Camera 1 has no recording for five minutes (or a shorter gap) from noon two days ago (the recorder's wall
// clock).
class PlaybackThroughAGap : public PlaybackAgainstEmulator {
protected:
    static constexpr qint64 kGapSeconds = 300;

    virtual qint64 gapSeconds() const { return kGapSeconds; }

    std::vector<std::string> faultOptions() const override {
        const qint64 from = WallClockSeconds::fromLocal(gapStart());
        // The gap is given as camera=from-to in recorder seconds; with the default length the end
        // is the start plus 300.
        return {"--recording-gap", "1=" + std::to_string(from) + "-" + std::to_string(from + gapSeconds())};
    }

    // Noon two days ago puts the whole gap in the past at whatever hour the tests run.
    static QDateTime gapStart() { return QDateTime(QDate::currentDate().addDays(-2), QTime(12, 0)); }
    QDateTime gapEnd() const { return gapStart().addSecs(gapSeconds()); }

    bool waitForNoData(bool noData) {
        return testsupport::waitUntil([&] { return control->showsNoData(0) == noData; },
                                      std::chrono::seconds(30));
    }
    // The play time is at `time` or beyond it in the direction of play.
    bool playTimeReaches(const QDateTime& time, bool forward) {
        return testsupport::waitUntil(
            [&] {
                const QDateTime now = control->getPlayTime();
                // Reaching the time exactly counts in both directions.
                return forward ? now >= time : now <= time;
            },
            std::chrono::seconds(90));
    }
};

TEST_F(PlaybackThroughAGap, ACellWithoutRecordingShowsNoDataUntilTheTimeReachesARecording) {
    const QDateTime gap = gapStart();
    control->setBoundStreaming(0, 1);
    control->setPlayClock(gap.addSecs(20));
    showCamera(0, 1);
    control->flush();
    ASSERT_EQ(control->getChannelState(0), IfStreamingControl::kPaused)
        << "an open without media counts as open";
    EXPECT_TRUE(waitForNoData(true)) << "opened in the gap";

    control->seek(gap.addSecs(-30));
    EXPECT_TRUE(waitForNoData(false)) << "sought to a recorded time";

    control->seek(gap.addSecs(100));
    EXPECT_TRUE(waitForNoData(true)) << "sought into the gap";

    // The recording goes on 15 s after the time sought: its first frame is not the picture of this time.
    control->seek(gap.addSecs(kGapSeconds - 15));
    control->flush();
    EXPECT_TRUE(waitForNoData(true));
    control->forward();
    EXPECT_TRUE(waitForNoData(false)) << "the play time reached the recording";
    // The recording resumes at 300 s, and 3 s of tolerance make 297 the earliest time accepted.
    // Clearing the flag at the sought 285 s, when the first frame comes in, would fail.
    EXPECT_GE(control->getPlayTime(), gap.addSecs(kGapSeconds - 3));
}

// A gap longer than the recorder's lists that a backward play asks for.
class PlaybackThroughALongGap : public PlaybackThroughAGap {
protected:
    qint64 gapSeconds() const override { return 700; }
};

TEST_F(PlaybackThroughALongGap, RewoundIntoTheGapACellShowsNoDataUntilTheTimeHasLeftIt) {
    control->setBoundStreaming(0, 1);
    // Leaves 8 s of recording to play backward before the gap begins, so the cell enters it while
    // running.
    control->setPlayClock(gapEnd().addSecs(8));
    showCamera(0, 1);
    control->flush();
    control->rewind();
    ASSERT_TRUE(frameBefore(0, gapEnd().addSecs(8))) << "the recording after the gap plays backward";

    ASSERT_TRUE(playTimeReaches(gapEnd().addSecs(-2), false));
    EXPECT_TRUE(waitForNoData(true)) << "rewound into the gap";
    ASSERT_TRUE(playTimeReaches(gapEnd().addSecs(-40), false));
    EXPECT_TRUE(control->showsNoData(0)) << "deeper in the gap";
    // Through the rest of the gap 64 times as fast.
    for (int faster = 0; faster < 6; ++faster) {
        // Six doublings give 64. The 660 s or so left of the gap then take about 10 s, well within
        // the 90 s that playTimeReaches allows.
        control->setSpeedUp();
    }
    ASSERT_TRUE(playTimeReaches(gapStart().addSecs(-2), false));
    // Frames from after the gap do not satisfy this; it takes one from before the gap's start.
    EXPECT_TRUE(frameBefore(0, gapStart())) << "rewound out of the gap";
    EXPECT_TRUE(waitForNoData(false));
}

TEST_F(PlaybackThroughALongGap, FrameStepsOutOfTheGapBringThePictureBack) {
    control->setBoundStreaming(0, 1);
    // One second inside the gap, near enough that the two steps back below lead out of it.
    control->setPlayClock(gapStart().addSecs(1));
    showCamera(0, 1);
    control->flush();
    ASSERT_TRUE(waitForNoData(true)) << "paused in the gap";

    control->previousFrame();
    control->previousFrame();
    EXPECT_TRUE(frameBefore(0, gapStart())) << "stepped out of the gap";
    EXPECT_TRUE(waitForNoData(false));
}

} // namespace
} // namespace streamingtest
