// The schedule pages end to end: the real settings library over the real SDK, logged into the recorder
// emulator as "ops", an account of the emulator's store that may see cameras 1 and 3 of four and has the
// camera right but not the alarm right.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

#include <memory>
#include <vector>

#include "RecorderEmulatorProcess.h"
#include "ScheduleRecorderOptions.h"
#include "ScopedDataFolder.h"
#include "SelectedRecorderSession.h"
#include "setup/UiSetupButtonWidget.h"
#include "setup/user/UiScheduleAlarmForm.h"
#include "setup/user/UiScheduleForm.h"
#include "setup/user/UiScheduleRecordingForm.h"
#include "widgets/UiScheduleTableWidget.h"

namespace {

// Builds the schedule pages on a live session, lets each read its settings with refreshSetting and
// compares cells, edits and buttons with what the emulator's recorder holds. The fixture starts
// the emulator and opens the session on its port before a page exists, since the pages work on the
// selected recorder. cellColour takes the day as row and the hour as column; a cell without an
// item gives an invalid colour, which equals none of the expected ones, white included.
QColor cellColour(const QTableWidget* grid, int day, int hour) {
    const QTableWidgetItem* item = grid->item(day, hour);
    return item != nullptr ? item->background().color() : QColor();
}

class SchedulePagesAgainstEmulator : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(emulator.started());
        // A fatal failure inside open() only leaves open() itself; the macro makes SetUp stop as
        // well. TearDown still runs after that, so close() is also called on a session that did
        // not open.
        ASSERT_NO_FATAL_FAILURE(session.open(emulator.port()));
    }
    void TearDown() override { session.close(); }

    // Members are destroyed in reverse order, so the data folder outlasts both the emulator and
    // the session.
    testsupport::ScopedDataFolder dataFolder;
    testsupport::RecorderEmulatorProcess emulator{usertest::scheduleRecorderOptions()};
    setuptest::SelectedRecorderSession session;
};

TEST_F(SchedulePagesAgainstEmulator, TheRecordingPageShowsTheVisibleCamerasSchedules) {
    UiScheduleRecordingForm page;
    page.refreshSetting();
    page.show();
    auto* combo = page.findChild<QComboBox*>(QStringLiteral("cameraCombo"));
    auto* grid = page.findChild<UiScheduleTableWidget*>(QStringLiteral("scheduleRegularTable"));

    ASSERT_EQ(combo->count(), 2);
    EXPECT_EQ(combo->itemText(0), "Camera 01");
    EXPECT_EQ(combo->itemText(1), "Camera 03");
    // Row 3 holds the five recording modes in its first five hours, one colour each.
    const QList<QColor> expected = {Qt::white, Qt::blue, Qt::green, QColor(255, 10, 255), QColor(255, 128, 0)};
    for (int hour = 0; hour < 5; ++hour) {
        EXPECT_EQ(cellColour(grid, 3, hour), expected[hour]) << hour;
    }
    EXPECT_EQ(page.findChild<QLineEdit*>(QStringLiteral("recordStartEdit"))->text(), "5");
    EXPECT_EQ(page.findChild<QLineEdit*>(QStringLiteral("recordStopEdit"))->text(), "10");
}

TEST_F(SchedulePagesAgainstEmulator, TheAlarmPageAndTheOverviewFollowTheSchedulesAndRights) {
    UiScheduleAlarmForm alarm;
    alarm.refreshSetting();
    auto* grid = alarm.findChild<UiScheduleTableWidget*>(QStringLiteral("scheduleRegularTable"));
    EXPECT_EQ(cellColour(grid, 2, 0), Qt::blue);
    EXPECT_EQ(cellColour(grid, 2, 1), Qt::white);
    QSignalSpy opened(&alarm, &UiFormObject::changedSettingChildSignal);
    QTest::mouseClick(alarm.findChild<QPushButton*>(QStringLiteral("pushButton")), Qt::LeftButton);
    // value(0) yields an empty list when no signal came, so a missing signal fails the comparison
    // instead of reading past the end.
    EXPECT_EQ(opened.value(0), (QVariantList{0, 1}));

    UiScheduleForm overview;
    overview.refreshSetting();
    auto* view = overview.findChild<QTableView*>(QStringLiteral("tableView"));
    std::vector<bool> enabled;
    for (int row = 0; row < view->model()->rowCount(); ++row) {
        auto* cell = qobject_cast<UiSetupButtonWidget*>(view->indexWidget(view->model()->index(row, 2)));
        ASSERT_NE(cell, nullptr) << row;
        enabled.push_back(cell->getButton()->isEnabled());
    }
    // Row 0 is the recording schedule, open to the camera right; row 1 is the alarm schedule,
    // closed without the alarm right.
    EXPECT_EQ(enabled, (std::vector<bool>{true, false}));
}

} // namespace
