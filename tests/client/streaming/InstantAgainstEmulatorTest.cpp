// End to end: instant playback and the single-camera preview with the real SDK against an emulator whose
// cameras are recorded since 2024-03-05 00:00 (recorder time), in the Asia/Tokyo zone.
#include <QDateTime>
#include <QMutexLocker>
#include <QObject>

#include <gtest/gtest.h>

#include <future>
#include <map>
#include <memory>
#include <mutex>

#include "ManagerFixture.h"
#include "TokyoZone.h"
#include "WaitUntil.h"
#include "core/CurrentSetupDevice.h"
#include "core/PlaybackRequestMutex.h"
#include "interface/preview_playback/common/IfCameraPreview.h"
#include "interface/preview_playback/common/IfLivePlayback.h"
#include "interface/preview_playback/timeline/WallClockSeconds.h"

namespace streamingtest {
namespace {

using managertest::ManagerFixture;
using managertest::StoredRecorder;
using testsupport::RecorderEmulatorProcess;

constexpr int kPlaybackUnits = 64;
constexpr int kPreviewUnits = 32;
constexpr int kCamera = 1;
// Serves as a tag that comes back with each frame of the stream; it is compared as a pointer value
// and not followed.
constexpr intptr_t kPlaybackUserData = 4;
// 2024-03-05 00:00:00 as a recorder counts it.
constexpr long long kRecordingStart = 1709596800;

// The user data of every frame that reached a callback, counted.
class FramesSeen {
public:
    // Locked, like the other methods, because frames can arrive while the test thread polls the
    // counts.
    void add(KyvUserDefinedData userData) {
        std::lock_guard lock(mutex_);
        ++frames_[userData];
    }
    int count(const void* userData) {
        std::lock_guard lock(mutex_);
        // Looking up user data not seen yet inserts it with 0, which leaves the sum in others()
        // unchanged.
        return frames_[const_cast<void*>(userData)];
    }
    int others(const void* userData) {
        std::lock_guard lock(mutex_);
        int count = 0;
        for (const auto& [seen, frames] : frames_) {
            count += seen == userData ? 0 : frames;
        }
        return count;
    }
    void clear() {
        std::lock_guard lock(mutex_);
        frames_.clear();
    }

private:
    std::mutex mutex_;
    std::map<KyvUserDefinedData, int> frames_;
};

// The callbacks are plain functions without access to the fixture, so the counts live in one
// object for the whole process. SetUp clears it, or frames of an earlier test would be counted
// again.
FramesSeen& framesSeen() {
    static FramesSeen seen;
    return seen;
}

int32_t playbackCallback(KyvHandle, KyvUserDefinedData userData, KyvFramePackageHeader* record) {
    if (record != nullptr && record->header.data != nullptr) {
        framesSeen().add(userData);
    }
    return 0;
}

void previewCallback(KyvHandle, KyvUserDefinedData userData, KyvFrameData* frame) {
    if (frame != nullptr && frame->data != nullptr) {
        framesSeen().add(userData);
    }
}

class InstantAgainstEmulator : public ManagerFixture {
protected:
    // A is stored first and so has list position 0, the one the tests open. The wait is for A
    // alone, since waiting for B would fail.
    void SetUp() override {
        ASSERT_TRUE(kTokyo);
        ASSERT_TRUE(emulator.started());
        framesSeen().clear();
        a.port = emulator.port();
        // Nothing listens on B's port: B never connects.
        b.port = 1;
        store({&a, &b});
        ASSERT_NE(start(std::chrono::milliseconds(0)), nullptr);
        ASSERT_TRUE(log.waitFor("deviceConnected", a.dvrId));
    }

    void TearDown() override {
        // The manager waits for every unit before it lets A go.
        playback.reset();
        preview.reset();
        setCurrentSetupDevice(QUuid());
        ManagerFixture::TearDown();
    }

    // Two minutes of camera 1 a day ago, which no zone offset moves past the emulator's present.
    static KyvPlaybackInfo recentRecord() {
        KyvPlaybackInfo record{};
        record.cameraId = kCamera;
        // The begin is local clock time in recorder seconds, the same count as kRecordingStart, so
        // both sides of the request agree on the day.
        const auto begin =
            static_cast<uint32_t>(WallClockSeconds::fromLocal(QDateTime::currentDateTime().addDays(-1)));
        record.beginTime = KyvTime{KYV_TIME_LINUX, begin, 0};
        record.endTime = KyvTime{KYV_TIME_LINUX, begin + 120, 0};
        record.gopCount = 15;
        record.flags = KYV_PLAYBACK_FLAG_DECODE_VIDEO | KYV_PLAYBACK_FLAG_DECODE_AUDIO |
                       KYV_PLAYBACK_FLAG_DECODED_QUEUE | KYV_PLAYBACK_FLAG_NO_FULL_DECODE |
                       KYV_PLAYBACK_FLAG_GOPS_IN_MEMORY;
        record.userData = reinterpret_cast<KyvUserDefinedData>(kPlaybackUserData);
        return record;
    }

    int freePlaybackUnits(const QUuid& recorder) { return entry(recorder).playbackCount->available(); }
    int freePreviewUnits(const QUuid& recorder) { return entry(recorder).previewCount->available(); }

    // The playback decoder takes H.264.
    RecorderEmulatorProcess emulator{[this] {
        // This runs while the fixture's members are being constructed, before a and b exist, so it
        // may rely on nothing declared below it. The codec option becomes "1=h264" for camera 1.
        std::vector<std::string> options = acceptingOptions(recordPath("a"));
        options.insert(options.end(), {"--recording-start", std::to_string(kRecordingStart), "--video", "64x48@25",
                                       "--codec", std::to_string(kCamera) + "=h264"});
        return options;
    }()};
    StoredRecorder a;
    StoredRecorder b;
    QObject owner;
    std::unique_ptr<IfLivePlayback> playback;
    std::unique_ptr<IfCameraPreview> preview;
};

// The playback is constructed with user data 0 but the record carries 4, and the frames are looked
// up under 4: the record's value is the one that reaches the callback.
TEST_F(InstantAgainstEmulator, AnOpenPlaybackHoldsOneUnitPlaysAndKnowsTheRecordedDays) {
    playback = std::make_unique<IfLivePlayback>(playbackCallback, 0);
    const KyvPlaybackInfo record = recentRecord();
    ASSERT_EQ(playback->open(0, &record), 1);
    EXPECT_EQ(freePlaybackUnits(a.dvrId), kPlaybackUnits - 1);

    EXPECT_TRUE(playback->forward());
    const auto userData = reinterpret_cast<const void*>(kPlaybackUserData);
    EXPECT_TRUE(testsupport::waitUntil([&] { return framesSeen().count(userData) > 0; }));

    // The flags are indexed from 0, so day n is at n - 1: days[3] is the 4th, days[4] the 5th,
    // when recording starts, and days[30] the 31st.
    const uint8_t* days = playback->getRecordDaysOfMonth(2024, 3);
    EXPECT_EQ(days[3], 0) << "nothing recorded on the 4th";
    EXPECT_NE(days[4], 0) << "recorded from the 5th on";
    EXPECT_NE(days[30], 0);

    playback->close();
    EXPECT_FALSE(playback->isOpen());
    EXPECT_EQ(freePlaybackUnits(a.dvrId), kPlaybackUnits);
}

// An open must block while another request holds the process-wide mutex. Still waiting after 500
// ms counts as blocked; once the lock is released, the same open has to succeed.
TEST_F(InstantAgainstEmulator, RequestsWaitForTheProcessWideMediaLockAndAPlaybackLeftOpenIsClosedAtTheEnd) {
    playback = std::make_unique<IfLivePlayback>(playbackCallback, 0);
    const KyvPlaybackInfo record = recentRecord();
    // Declared outside the locked block on purpose. The destructor of a future from std::async
    // waits for its task, so inside the block it would wait for an open that needs the mutex still
    // held there. It also comes after record, which the task uses by reference and which therefore
    // outlives it.
    std::future<int> opened;
    {
        QMutexLocker otherRequest(&playbackRequestMutex);
        opened = std::async(std::launch::async, [&] { return playback->open(0, &record); });
        EXPECT_EQ(opened.wait_for(std::chrono::milliseconds(500)), std::future_status::timeout);
    }
    ASSERT_EQ(opened.get(), 1);
    EXPECT_EQ(freePlaybackUnits(a.dvrId), kPlaybackUnits - 1);

    // Destroyed without a close, so the returned unit shows that the destructor closes the stream
    // itself.
    playback.reset();
    EXPECT_EQ(freePlaybackUnits(a.dvrId), kPlaybackUnits);
}

// The address from userData() is what identifies the preview's frames, not the number 7 inside the
// pair. Three frames have to arrive under it and none under other user data.
TEST_F(InstantAgainstEmulator, APreviewOfTheSetupRecordersCameraReachesTheCallbackWithThePair) {
    setCurrentSetupDevice(a.dvrId);
    preview = std::make_unique<IfCameraPreview>();
    preview->setFrameCallback(previewCallback);
    ASSERT_EQ(preview->setPreviewChannel(kCamera, &owner, 7), 1);
    ASSERT_EQ(preview->startPreview(), 1);
    EXPECT_EQ(freePreviewUnits(a.dvrId), kPreviewUnits - 1);
    EXPECT_TRUE(testsupport::waitUntil([&] { return framesSeen().count(preview->userData()) >= 3; }));
    EXPECT_EQ(framesSeen().others(preview->userData()), 0);

    // Besides returning the unit, the stop clears the camera; otherwise the next setPreviewChannel
    // would return 0 instead of 1.
    preview->stopPreview();
    EXPECT_EQ(freePreviewUnits(a.dvrId), kPreviewUnits);

    // A preview deleted while it streams stops first: its stream's user data points into it.
    ASSERT_EQ(preview->setPreviewChannel(kCamera, &owner, 8), 1);
    ASSERT_EQ(preview->startPreview(), 1);
    EXPECT_EQ(freePreviewUnits(a.dvrId), kPreviewUnits - 1);
    preview.reset();
    EXPECT_EQ(freePreviewUnits(a.dvrId), kPreviewUnits);
}

// B is selected but has no connection, so the start must fail without touching the units of B, or
// those of A, which is connected but not selected.
TEST_F(InstantAgainstEmulator, APreviewOnARecorderNotConnectedFailsAndTakesNoUnit) {
    setCurrentSetupDevice(b.dvrId);
    preview = std::make_unique<IfCameraPreview>();
    preview->setFrameCallback(previewCallback);
    preview->setPreviewChannel(kCamera, &owner, 7);
    EXPECT_NE(preview->startPreview(), KYVCODE_S_OKAY);
    EXPECT_EQ(freePreviewUnits(b.dvrId), kPreviewUnits);
    EXPECT_EQ(freePreviewUnits(a.dvrId), kPreviewUnits);
    // A camera is still set after the failed start, so this stop has something to clear, yet must
    // leave the count at 32.
    preview->stopPreview();
    EXPECT_EQ(freePreviewUnits(b.dvrId), kPreviewUnits) << "no unit given back that was not taken";
}

} // namespace
} // namespace streamingtest
