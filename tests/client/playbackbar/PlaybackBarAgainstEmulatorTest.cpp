// End to end: the playback bar over the emulator, with the real SDK and connection manager. Its time line's
// rows fetch their data through the search callback handed to the bar, minimise and pause leave them
// inactive, and the calendar popup marks the days that the playback streaming control reports for a camera
// recorded only on 3 and 17 March 2024, asking again for each month shown.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>
#include <QTextCharFormat>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "BoldDays.h"
#include "RecordedInMarch.h"
#include "TimeLineWidgetFixture.h"
#include "preview_playback/UiBarCalendar.h"
#include "preview_playback/UiPlaybackBar.h"
#include "preview_playback/UiProgressBar.h"
#include "preview_playback/UiProgressBarItem.h"
#include "render/IfPlaybackStreamingControl.h"
#include "search/UiCalendarWidget.h"

namespace playbackbartest {
namespace {

using searchtest::boldDays;

// Cameras count from 0, so this one appears in the rows as "Camera 2".
constexpr int kRecordedCamera = 1;
const QDateTime kNoonOf17th(QDate(2024, 3, 17), QTime(12, 0));

// The callback receives no context pointer, so it reaches the bar's time line through this global.
// It is atomic because the callback may run on another thread than the one that sets it.
std::atomic<UiProgressBar*> barTimeLine{nullptr};

// The main window's search callback as the time line's tests stand it in: answers go to the bar's rows.
intptr_t searchResultCallback(intptr_t event, intptr_t data, intptr_t) {
    // Null before SetUp has built the bar and again from the start of TearDown; answers that
    // arrive then are dropped.
    if (UiProgressBar* timeLine = barTimeLine) {
        timeLine->handSearchAnswerToRow(static_cast<KyvCode>(event), reinterpret_cast<const KyvEventSearchInfo*>(data),
                                        0);
    }
    return 0;
}

// Frames are thrown away; the tests look at the rows' data and the marked days, not at pictures.
int32_t frameCallback(KyvHandle, KyvUserDefinedData, KyvFramePackageHeader*) {
    return 0;
}

class PlaybackBarOverEmulator : public timelinetest::TimeLineWidgetFixture {
protected:
    std::vector<std::string> emulatorOptions() const override {
        return searchtest::recordedOn3rdAnd17th(8, kRecordedCamera);
    }

    void SetUp() override {
        TimeLineWidgetFixture::SetUp();
        // A fatal failure in the base SetUp returns from that function alone, so it has to be
        // checked here before its members are used.
        ASSERT_FALSE(HasFatalFailure());
        // The base fixture's own time line is put out of sight, since these tests work with the
        // one inside the bar.
        timeLine->hide();
        control = std::make_unique<IfPlaybackStreamingControl>(frameCallback);
        window = std::make_unique<QWidget>();
        window->resize(1000, 400);
        // The window owns the bar, so bar is a plain pointer that is valid until window is reset.
        bar = new UiPlaybackBar(window.get(), searchResultCallback, control.get());
        barTimeLine = bar->progressBar();
        bar->setGeometry(0, 250, 1000, 150);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    void TearDown() override {
        // The order matters. First the callback loses its target, then the bar goes, because it
        // was given a raw pointer to the control. After that the control stops its streams and is
        // destroyed, and the base fixture is torn down last.
        barTimeLine = nullptr;
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The manager waits for every playback unit before it lets the recorder go.
        control->stopAllStreaming(true);
        control.reset();
        TimeLineWidgetFixture::TearDown();
    }

    void showCameras(std::initializer_list<int> cameras) {
        QList<ProgressBarInfo> rows;
        for (int camera : cameras) {
            ProgressBarInfo row;
            // The channel counts from 0 and the title from 1: camera 0 becomes "Camera 1".
            row.NVR_CH_ID = camera;
            row.nvrUuid = a.dvrId;
            row.title = QStringLiteral("Camera %1").arg(camera + 1);
            rows.append(row);
        }
        bar->setProgressBarItems(&rows);
    }

    QPushButton* button(const char* name) const { return bar->findChild<QPushButton*>(QString::fromLatin1(name)); }

    // True for an empty table whichever state is asked for, so rows must be set before the answer
    // means anything.
    bool rowsActive(bool active) const {
        for (int row = 0; row < bar->progressBar()->rowTable()->rowCount(); ++row) {
            if (bar->progressBar()->item(row)->isActive() != active) {
                return false;
            }
        }
        return true;
    }

    std::unique_ptr<IfPlaybackStreamingControl> control;
    std::unique_ptr<QWidget> window;
    UiPlaybackBar* bar = nullptr;
};

TEST_F(PlaybackBarOverEmulator, RowsFetchThroughTheBarsCallbackAndMinimiseLeavesThemInactive) {
    showCameras({0, kRecordedCamera});
    bar->onUpdateDateTime(kNoonOf17th);
    for (int row = 0; row < 2; ++row) {
        // Both rows must have finished their search first; the later change to inactive then comes
        // from minimising and not from a search that never ran.
        ASSERT_TRUE(waitForStatus(*bar->progressBar()->item(row), UiProgressBarItem::kStatusFinished)) << row;
    }
    ASSERT_TRUE(rowsActive(true));
    QSignalSpy minimized(bar, &UiPlaybackBar::progressBarMinimize);

    QTest::mouseClick(button("btnMinimum"), Qt::LeftButton);
    ASSERT_EQ(minimized.count(), 1);
    EXPECT_TRUE(minimized.at(0).at(0).toBool());
    EXPECT_TRUE(rowsActive(false));

    // Restoring wakes the rows again, so the inactive state after pause is shown to be the work of
    // pause itself.
    QTest::mouseClick(button("btnRestore"), Qt::LeftButton);
    EXPECT_TRUE(rowsActive(true));
    bar->pause();
    EXPECT_TRUE(rowsActive(false));
}

TEST_F(PlaybackBarOverEmulator, CalendarMarksTheDaysThePlaybackControlReports) {
    searchtest::playFromNoonOf17thInCell0(*control, a.dvrId, kRecordedCamera);
    // The calendar gets its days from the playback control, so cell 0 must hold a running stream
    // before the calendar is opened.
    ASSERT_NE(control->getChannelState(0), IfStreamingControl::kStopped);
    showCameras({kRecordedCamera});
    bar->onUpdateDateTime(kNoonOf17th);
    // The counter already includes requests made by starting playback, so the checks compare
    // growth and not fixed numbers.
    const int askedBefore = requestsTo(recordPath("a"), "RecordedMedia");

    QTest::mouseClick(button("btnCalendar"), Qt::LeftButton);
    ASSERT_NE(bar->calendarPopup(), nullptr);
    auto* calendar = bar->calendarPopup()->findChild<UiCalendarWidget*>(QStringLiteral("calendarWidget"));
    EXPECT_EQ(calendar->monthShown(), 3);
    // The bold days are exactly the two recorded ones, so a day without recordings that was marked
    // would fail as well.
    EXPECT_EQ(boldDays(*calendar, 2024, 3), (std::vector<int>{3, 17}));
    const int askedForMarch = requestsTo(recordPath("a"), "RecordedMedia");
    EXPECT_GT(askedForMarch, askedBefore);

    calendar->setCurrentPage(2024, 4);
    EXPECT_TRUE(boldDays(*calendar, 2024, 4).empty());
    // April has no recordings. Checking its first day directly shows a normal weight, next to the
    // empty list of bold days.
    EXPECT_EQ(calendar->dateTextFormat(QDate(2024, 4, 1)).fontWeight(), QFont::Normal);
    EXPECT_GT(requestsTo(recordPath("a"), "RecordedMedia"), askedForMarch) << "paging asks the recorder again";
}

} // namespace
} // namespace playbackbartest
