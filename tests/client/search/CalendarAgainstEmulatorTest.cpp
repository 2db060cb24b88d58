// End to end: the calendar bound to each of its two sources, the playback streaming control with one cell and
// instant playback, both playing a camera of the emulator that recorded only on 3 and 17 March 2024, with the
// real SDK and connection manager. The zone is Asia/Taipei (UTC+8), so that the recorder's wall-clock seconds
// differ from the true ones.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QTextCharFormat>

#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "ManagerFixture.h"
#include "interface/preview_playback/common/IfLivePlayback.h"
#include "interface/preview_playback/common/IfPlaybackStreamingControl.h"
#include "BoldDays.h"
#include "search/UiCalendarWidget.h"

namespace searchtest {
namespace {

using managertest::ManagerFixture;
using managertest::StoredRecorder;
using testsupport::RecorderEmulatorProcess;

const bool kTaipei = [] {
    setenv("TZ", "Asia/Taipei", 1);
    tzset();
    return true;
}();

constexpr int kCamera = 1;
// Midnight (UTC) of 3, 4, 17 and 18 March 2024: the recorder counts its wall clock as UTC.
constexpr long long kMarch3 = 1709424000;
constexpr long long kMarch4 = 1709510400;
constexpr long long kMarch17 = 1710633600;
constexpr long long kMarch18 = 1710720000;
constexpr long long kFarFuture = 1LL << 40;
constexpr uint32_t kNoon = 12 * 3600;

int32_t frameCallback(KyvHandle, KyvUserDefinedData, KyvFramePackageHeader*) {
    return 0;
}

std::string gap(long long from, long long to) {
    return std::to_string(kCamera) + "=" + std::to_string(from) + "-" + std::to_string(to);
}

std::vector<std::string> recordedOn3rdAnd17th(std::vector<std::string> options) {
    options.insert(options.end(), {"--cameras", "2", "--video", "64x48@25", "--codec", "1=h264",
                                   "--recording-start", std::to_string(kMarch3), "--recording-gap",
                                   gap(kMarch4, kMarch17), "--recording-gap", gap(kMarch18, kFarFuture)});
    return options;
}

class CalendarAgainstEmulator : public ManagerFixture {
protected:
    void SetUp() override {
        ASSERT_TRUE(kTaipei);
        ASSERT_TRUE(emulator.started());
        a.port = emulator.port();
        store({&a});
        ASSERT_NE(start(std::chrono::milliseconds(0)), nullptr);
        ASSERT_TRUE(log.waitFor("deviceConnected", a.dvrId));
        control = std::make_unique<IfPlaybackStreamingControl>(frameCallback);
    }

    void TearDown() override {
        // The manager waits for every playback unit before it lets the recorder go.
        control->stopAllStreaming(true);
        control.reset();
        instantPlayback.reset();
        ManagerFixture::TearDown();
    }

    void playCameraInCell0() {
        control->setBoundStreaming(0, 1);
        control->setPlayClock(QDateTime(QDate(2024, 3, 17), QTime(12, 0), Qt::LocalTime));
        ViewPortChannelInfo node;
        node.NVR_CH_ID = kCamera;
        node.nvrUuid = a.dvrId;
        node.cameraEnable = 1;
        node.connetOrDisplayMode = 1;
        control->setStreaming(0, node);
        control->forward();
        control->waitCmdProcess(false);
    }

    RecorderEmulatorProcess emulator{recordedOn3rdAnd17th(acceptingOptions(recordPath("a")))};
    StoredRecorder a;
    std::unique_ptr<IfPlaybackStreamingControl> control;
    std::unique_ptr<IfLivePlayback> instantPlayback;
};


TEST_F(CalendarAgainstEmulator, ExactlyTheRecordedDaysOfThePlayingCameraAreBold) {
    playCameraInCell0();
    ASSERT_NE(control->getChannelState(0), IfStreamingControl::kStopped);
    UiCalendarWidget calendar;
    calendar.setCurrentPage(2024, 3);

    calendar.setDevice(control.get(), false, true, -1);
    EXPECT_EQ(boldDays(calendar, 2024, 3), (std::vector<int>{3, 17}));

    calendar.showChannel(0);
    EXPECT_EQ(boldDays(calendar, 2024, 3), (std::vector<int>{3, 17})) << "the cell's own days";

    calendar.setCurrentPage(2024, 4);
    EXPECT_TRUE(boldDays(calendar, 2024, 4).empty()) << "nothing recorded in April";
    EXPECT_EQ(calendar.dateTextFormat(QDate(2024, 4, 1)).fontWeight(), QFont::Normal);
}

TEST_F(CalendarAgainstEmulator, InstantPlaybackAnswersForItsOpenStream) {
    instantPlayback = std::make_unique<IfLivePlayback>(frameCallback, 0);
    UiCalendarWidget calendar;
    calendar.setCurrentPage(2024, 3);
    calendar.setDevice(instantPlayback.get(), true, true, -1);
    EXPECT_TRUE(boldDays(calendar, 2024, 3).empty()) << "nothing while no stream is open";
    EXPECT_EQ(calendar.dateTextFormat(QDate(2024, 3, 3)).fontWeight(), QFont::Normal);

    KyvPlaybackInfo record{};
    record.cameraId = kCamera;
    const auto begin = static_cast<uint32_t>(kMarch17 + kNoon);
    record.beginTime = KyvTime{KYV_TIME_LINUX, begin, 0};
    record.endTime = KyvTime{KYV_TIME_LINUX, begin + 120, 0};
    record.gopCount = 15;
    record.flags = KYV_PLAYBACK_FLAG_DECODE_VIDEO | KYV_PLAYBACK_FLAG_DECODED_QUEUE | KYV_PLAYBACK_FLAG_GOPS_IN_MEMORY;
    ASSERT_EQ(instantPlayback->open(0, &record), 1);

    calendar.showChannel(-1);
    EXPECT_EQ(boldDays(calendar, 2024, 3), (std::vector<int>{3, 17}));
    instantPlayback->close();
}

} // namespace
} // namespace searchtest
