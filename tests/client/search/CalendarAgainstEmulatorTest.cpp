// End to end: the calendar bound to each of its two sources, the playback streaming control with one cell and
// instant playback, both playing a camera of the emulator that recorded only on 3 and 17 March 2024, with the
// real SDK and connection manager. The zone is Asia/Taipei (UTC+8), so that the recorder's wall-clock seconds
// differ from the true ones.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QTextCharFormat>

#include <memory>
#include <string>
#include <vector>

#include "BoldDays.h"
#include "ManagerFixture.h"
#include "RecordedInMarch.h"
#include "TaipeiZone.h"
#include "interface/preview_playback/common/IfLivePlayback.h"
#include "render/IfPlaybackStreamingControl.h"
#include "search/UiCalendarWidget.h"

namespace searchtest {
namespace {

using managertest::ManagerFixture;
using managertest::StoredRecorder;
using testsupport::RecorderEmulatorProcess;

constexpr int kCamera = 1;
constexpr uint32_t kNoon = 12 * 3600;

int32_t frameCallback(KyvHandle, KyvUserDefinedData, KyvFramePackageHeader*) {
    return 0;
}

std::vector<std::string> withRecordings(std::vector<std::string> options) {
    const std::vector<std::string> recordings = recordedOn3rdAnd17th(2, kCamera);
    options.insert(options.end(), recordings.begin(), recordings.end());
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

    RecorderEmulatorProcess emulator{withRecordings(acceptingOptions(recordPath("a")))};
    StoredRecorder a;
    std::unique_ptr<IfPlaybackStreamingControl> control;
    std::unique_ptr<IfLivePlayback> instantPlayback;
};


TEST_F(CalendarAgainstEmulator, ExactlyTheRecordedDaysOfThePlayingCameraAreBold) {
    playFromNoonOf17thInCell0(*control, a.dvrId, kCamera);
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
