// The backup task setting form offscreen, driven through clicks on its boxes and buttons and drags over its
// hour tables, with the recorder and storage lists handed in as the main window does; Apply's schedule is
// what the checks read.
#include <gtest/gtest.h>

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTranslator>

#include "BackupInfo.h"
#include "ScheduleGrid.h"
#include "TaskSettingFormFixture.h"
#include "UiTaskPreview.h"

namespace savetideforms {
namespace {

// Hour n is bit n of a mask: hours 3 and 6 together give 0x8 | 0x40 = 0x48.
constexpr uint32_t hourBit(int hour) {
    return 1u << hour;
}

// The base class holds the form, the lists and the Apply results without being a test itself,
// because the window program uses it too. GoogleTest's base is added here.
class TaskSettingForm : public TaskSettingFormFixture, public ::testing::Test {
protected:
    // A new schedule on the lists, shown.
    void openNew() {
        // The lists go in first, because the form picks the recorder and the storage from them
        // when it gets the schedule. A null schedule means a new one.
        handLists();
        form.setScheduleInfo(nullptr);
        form.show();
    }

    // "recorder" is an index into the fixture's list and has to be in range. Bit n of "cameras" is
    // camera n + 1.
    ScheduleInfo storedSchedule(int recorder, uint64_t cameras) const {
        ScheduleInfo schedule;
        schedule.uid = QUuid::createUuid();
        schedule.dvrUuid = recorders.at(recorder).dvrUuid;
        schedule.enable = true;
        // A date is set on purpose: the tests check that Apply hands the schedule on without one.
        schedule.taskStartDate = QDate(2026, 12, 16);
        schedule.camera = cameras;
        schedule.storagePath = storages.first().path;
        schedule.executeDay = hourBit(1);
        return schedule;
    }

    void openStored(ScheduleInfo schedule) {
        handLists();
        form.setScheduleInfo(&schedule);
        form.show();
    }

    // Serves both tables, the hour table with its single row and the day table with one row for
    // each weekday.
    bool allCellsWhite(const QTableView* table) const {
        for (int row = 0; row < table->model()->rowCount(); ++row) {
            for (int hour = 0; hour < kHoursPerDay; ++hour) {
                if (cellColour(table, row, hour) != ScheduleGrid::offColour()) {
                    return false;
                }
            }
        }
        return true;
    }

    QComboBox* servers() const { return child<QComboBox>(QStringLiteral("cbxServer")); }
    QComboBox* paths() const { return child<QComboBox>(QStringLiteral("cbxPath")); }
    QGroupBox* cameraGroup() const { return child<QGroupBox>(QStringLiteral("grpCamera")); }
    QCheckBox* allBox() const { return child<QCheckBox>(QStringLiteral("ckxAll")); }
};

TEST_F(TaskSettingForm, ANewScheduleStartsOnTheFirstRecorderAndStorageAndAppliesAsAnAddition) {
    openNew();
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Backup Task Settings"));
    EXPECT_EQ(servers()->currentText(), QStringLiteral("DVR 1"));
    for (int number = 1; number <= UiTaskSettingForm::kCameraBoxes; ++number) {
        SCOPED_TRACE(number);
        // The first recorder has four cameras, so the boxes above 4 stay off.
        EXPECT_EQ(cameraBox(number)->isEnabled(), number <= 4);
        EXPECT_FALSE(cameraBox(number)->isChecked());
    }
    EXPECT_TRUE(allCellsWhite(hourTable()));
    EXPECT_TRUE(allCellsWhite(dayTable()));
    EXPECT_TRUE(child<QCheckBox>(QStringLiteral("ckxResume"))->isChecked());
    EXPECT_TRUE(child<QCheckBox>(QStringLiteral("ckxPlayer"))->isChecked());
    EXPECT_EQ(child<QCheckBox>(QStringLiteral("ckxPlayer"))->text(), QStringLiteral("Download Tivreel"));
    EXPECT_EQ(child<QGroupBox>(QStringLiteral("grpBackupTime"))->title(),
              QStringLiteral("Backup Data Period "));
    EXPECT_EQ(dayTable()->model()->headerData(1, Qt::Vertical).toString(), QStringLiteral("Mon"));
    EXPECT_EQ(hourTable()->model()->headerData(7, Qt::Horizontal).toString(), QStringLiteral("07"));
    // The radio button's icon is a colour sample; the middle pixel of 16 by 16 avoids a border.
    EXPECT_EQ(child<QRadioButton>(QStringLiteral("rbtnExecuteEnable"))
                  ->icon()
                  .pixmap(16, 16)
                  .toImage()
                  .pixelColor(8, 8),
              ScheduleGrid::runColour());

    apply();
    ASSERT_EQ(applied.size(), 1);
    // Both names refer into the list of results, so they are read before the next apply() adds to
    // it.
    const auto& [schedule, isAdd] = applied.first();
    EXPECT_TRUE(isAdd);
    EXPECT_EQ(schedule.dvrUuid, recorders.first().dvrUuid);
    EXPECT_TRUE(schedule.enable);
    EXPECT_EQ(schedule.taskTriggerDay, 0);
    EXPECT_EQ(schedule.scheduleType, 1);
    EXPECT_TRUE(schedule.taskStartDate.isNull());
    EXPECT_EQ(schedule.storagePath, QStringLiteral("/backup/one"));
    // Applying without a camera or an hour is accepted; the masks are simply 0.
    EXPECT_EQ(schedule.camera, 0u);
    EXPECT_EQ(schedule.executeDay, 0u);
    EXPECT_TRUE(schedule.resume);
    EXPECT_TRUE(schedule.downloadPlayer);
    EXPECT_FALSE(form.isVisible());

    // The add flag ends with the Apply: the same schedule opened again changes it.
    form.setScheduleInfo(&applied.first().first);
    apply();
    ASSERT_EQ(applied.size(), 2);
    EXPECT_FALSE(applied.last().second);
}

TEST_F(TaskSettingForm, WithoutRecordersCamerasAreOffAndApplyNamesNoRecorder) {
    // Cleared before openNew(), which is what hands the lists to the form.
    recorders.clear();
    openNew();
    EXPECT_EQ(servers()->count(), 0);
    EXPECT_FALSE(cameraGroup()->isEnabled());
    apply();
    // Apply still reports the addition, with a null recorder id, so the receiver has to cope with
    // it.
    ASSERT_EQ(applied.size(), 1);
    EXPECT_TRUE(applied.first().second);
    EXPECT_TRUE(applied.first().first.dvrUuid.isNull());
    EXPECT_EQ(applied.first().first.camera, 0u);
    EXPECT_EQ(applied.first().first.scheduleType, 1);
    EXPECT_TRUE(applied.first().first.enable);
}

TEST_F(TaskSettingForm, DraggingOverHourCellsMarksThemWithEnableAndClearsThemWithDisable) {
    openNew();
    // No radio button is clicked first: a newly opened form marks cells.
    drag(hourTable(), hourCells(hourTable(), 0, 3, 6));
    for (int hour = 0; hour < kHoursPerDay; ++hour) {
        SCOPED_TRACE(hour);
        EXPECT_EQ(cellColour(hourTable(), 0, hour),
                  hour >= 3 && hour <= 6 ? ScheduleGrid::runColour() : ScheduleGrid::offColour());
    }
    // The mode counts when the drag is made. Hours 4 and 5 are cleared from 3 to 6, leaving bits 3
    // and 6, which is 0x48.
    clickRadio("rbtnExecuteDisable");
    drag(hourTable(), hourCells(hourTable(), 0, 4, 5));
    EXPECT_EQ(cellColour(hourTable(), 0, 4), ScheduleGrid::offColour());
    EXPECT_EQ(cellColour(hourTable(), 0, 6), ScheduleGrid::runColour());
    apply();
    ASSERT_EQ(applied.size(), 1);
    EXPECT_EQ(applied.first().first.executeDay, 0x48u);
}

TEST_F(TaskSettingForm, DayRowsEditTheirWeekdayMasksSundayFirst) {
    openNew();
    // Row 0 is Sunday and edits mask 7; rows 1 to 6, Monday to Saturday, edit the mask of their
    // own number.
    drag(dayTable(), hourCells(dayTable(), 0, 0, 2));
    drag(dayTable(), hourCells(dayTable(), 1, 0, 0));
    drag(dayTable(), hourCells(dayTable(), 6, 22, 23));
    clickRadio("rbtnBackupDisable");
    // Sunday had hours 0 to 2, which is 0x7; clearing hour 1 leaves 0x5.
    drag(dayTable(), hourCells(dayTable(), 0, 1, 1));
    EXPECT_EQ(cellColour(dayTable(), 0, 0), ScheduleGrid::dataColour());
    EXPECT_EQ(cellColour(dayTable(), 0, 1), ScheduleGrid::offColour());
    apply();
    ASSERT_EQ(applied.size(), 1);
    // Entry 0 has no row in the table and stays 0 in a new schedule.
    const DayMasks expected = {0, 0x1, 0, 0, 0, 0, hourBit(22) | hourBit(23), 0x5};
    EXPECT_EQ(applied.first().first.backupDay, expected);
}

TEST_F(TaskSettingForm, AStoredScheduleKeepsWhatTheFormDoesNotShow) {
    ScheduleInfo stored = storedSchedule(1, 0x3);
    stored.enable = false;
    stored.taskTriggerDay = 3;
    // Entry 0 cannot be seen or edited in the form but has to come back unchanged. Entry 7 has bit
    // 4 set, so hour 4 of the Sunday row is painted.
    stored.backupDay = {2748, 0, 0xff, 0, 0, 0, 0, 0x10};
    stored.resume = false;
    openStored(stored);
    EXPECT_EQ(servers()->currentText(), QStringLiteral("DVR 2"));
    EXPECT_FALSE(child<QCheckBox>(QStringLiteral("ckxResume"))->isChecked());
    // Hour 1 is the run hour that storedSchedule() sets.
    EXPECT_EQ(cellColour(hourTable(), 0, 1), ScheduleGrid::runColour());
    EXPECT_EQ(cellColour(dayTable(), 0, 4), ScheduleGrid::dataColour()) << "Sunday is mask 7";
    EXPECT_EQ(cellColour(dayTable(), 2, 7), ScheduleGrid::dataColour()) << "Tuesday is mask 2";
    apply();
    ASSERT_EQ(applied.size(), 1);
    const auto& [schedule, isAdd] = applied.first();
    EXPECT_FALSE(isAdd);
    EXPECT_EQ(schedule.uid, stored.uid);
    EXPECT_FALSE(schedule.enable);
    EXPECT_EQ(schedule.taskTriggerDay, 3);
    // The stored start date is the exception: Apply hands on a null date, although the rest of the
    // unseen values is kept.
    EXPECT_TRUE(schedule.taskStartDate.isNull());
    EXPECT_EQ(schedule.backupDay, stored.backupDay);
    EXPECT_EQ(schedule.camera, 0x3u);
    EXPECT_FALSE(schedule.resume);
}

TEST_F(TaskSettingForm, ARecorderOrPathNoLongerListedShowsNoneAndAppliesNone) {
    // 0x5 is cameras 1 and 3.
    ScheduleInfo stored = storedSchedule(0, 0x5);
    stored.dvrUuid = QUuid::createUuid();
    stored.storagePath = QStringLiteral("/gone");
    openStored(stored);
    // An index of -1 means no selection. The form does not fall back to the first entry, which
    // would move the schedule to another recorder unnoticed.
    EXPECT_EQ(servers()->currentIndex(), -1);
    EXPECT_FALSE(cameraGroup()->isEnabled());
    // The stored cameras are still shown, ticked in a disabled group, but Apply below sends none,
    // as they belong to a recorder that is not listed.
    EXPECT_TRUE(cameraBox(1)->isChecked());
    EXPECT_TRUE(cameraBox(3)->isChecked());
    EXPECT_EQ(paths()->currentIndex(), -1);
    apply();
    ASSERT_EQ(applied.size(), 1);
    EXPECT_TRUE(applied.first().first.dvrUuid.isNull());
    EXPECT_EQ(applied.first().first.camera, 0u);
    EXPECT_TRUE(applied.first().first.storagePath.isEmpty());
}

TEST_F(TaskSettingForm, AllFollowsTheRecordersBoxes) {
    openNew();
    for (int number = 1; number <= 4; ++number) {
        // Checked before each click, so "All" has to stay off with 0 to 3 of the 4 boxes ticked
        // and turn on with the fourth.
        EXPECT_FALSE(allBox()->isChecked()) << number;
        clickBox(cameraBox(number));
    }
    EXPECT_TRUE(allBox()->isChecked());
    // Unticking one camera unticks "All" without touching the others.
    clickBox(cameraBox(2));
    EXPECT_FALSE(allBox()->isChecked());

    // With three of four ticked, clicking "All" ticks the missing one.
    clickBox(allBox());
    EXPECT_TRUE(cameraBox(2)->isChecked());
    EXPECT_TRUE(allBox()->isChecked());
    EXPECT_FALSE(cameraBox(5)->isChecked()) << "a disabled box is left alone";
    // Clicking "All" while it is ticked clears the recorder's boxes.
    clickBox(allBox());
    EXPECT_FALSE(cameraBox(1)->isChecked());
    EXPECT_FALSE(allBox()->isChecked());

    clickBox(allBox());
    apply();
    ASSERT_EQ(applied.size(), 1);
    // Cameras 1 to 4 are bits 0 to 3, so 0xf; the disabled boxes add nothing.
    EXPECT_EQ(applied.first().first.camera, 0xfu);
}

TEST_F(TaskSettingForm, ChoosingAnotherRecorderOffersItsCamerasUnticked) {
    openNew();
    // All four cameras are ticked first, so the loop can show that the ticks do not carry over to
    // the other recorder.
    clickBox(allBox());
    servers()->setCurrentIndex(1);
    for (int number = 1; number <= UiTaskSettingForm::kCameraBoxes; ++number) {
        // The second recorder has 16 cameras.
        EXPECT_EQ(cameraBox(number)->isEnabled(), number <= 16) << number;
        EXPECT_FALSE(cameraBox(number)->isChecked()) << number;
    }
    EXPECT_FALSE(allBox()->isChecked());
}

TEST_F(TaskSettingForm, ACameraAboveTheRecordersCountShowsDisabledAndIsDropped) {
    // Bit 5 is camera 6, which a recorder of four cameras does not have. The box shows the tick
    // but cannot be changed.
    openStored(storedSchedule(0, 0x1 | uint64_t{1} << 5));
    EXPECT_TRUE(cameraBox(6)->isChecked());
    EXPECT_FALSE(cameraBox(6)->isEnabled());
    EXPECT_TRUE(cameraBox(1)->isChecked());
    apply();
    ASSERT_EQ(applied.size(), 1);
    // Apply drops camera 6 and keeps camera 1, so the stored mask becomes valid for the recorder
    // again.
    EXPECT_EQ(applied.first().first.camera, 0x1u);
}

TEST_F(TaskSettingForm, ARecorderThatCouldNotBeAskedKeepsTheSchedulesCameras) {
    // A count of 0 means that the number of cameras is unknown, not that there are none, so Apply
    // must not cut the mask down to an empty one.
    recorders[0].channelCount = 0;
    // Cameras 5, 6 and 36: the last one is the highest that has a box, and it needs a 64-bit mask.
    const uint64_t cameras = 0x30 | uint64_t{1} << 35;
    openStored(storedSchedule(0, cameras));
    for (int number = 1; number <= UiTaskSettingForm::kCameraBoxes; ++number) {
        EXPECT_FALSE(cameraBox(number)->isEnabled()) << number;
    }
    // With no enabled box, "All" must not count as fulfilled and show a tick.
    EXPECT_FALSE(allBox()->isChecked());
    // An edit elsewhere in the form is still taken over: hour 9 joins the stored hour 1, while the
    // cameras stay as they were.
    drag(hourTable(), hourCells(hourTable(), 0, 9, 9));
    apply();
    ASSERT_EQ(applied.size(), 1);
    EXPECT_EQ(applied.first().first.camera, cameras);
    EXPECT_EQ(applied.first().first.executeDay, hourBit(1) | hourBit(9));
}

TEST_F(TaskSettingForm, ARecorderOfMoreCamerasThanBoxesOffersAllBoxes) {
    // More cameras than the form has boxes; the surplus cannot be chosen.
    recorders[0].channelCount = 64;
    openNew();
    for (int number = 1; number <= UiTaskSettingForm::kCameraBoxes; ++number) {
        EXPECT_TRUE(cameraBox(number)->isEnabled()) << number;
    }
    clickBox(allBox());
    EXPECT_TRUE(allBox()->isChecked());
    apply();
    ASSERT_EQ(applied.size(), 1);
    // 36 boxes give bits 0 to 35. The 1 has to be 64 bits wide, as a shift by 36 is undefined for
    // a 32-bit value.
    EXPECT_EQ(applied.first().first.camera, (uint64_t{1} << 36) - 1);
}

TEST_F(TaskSettingForm, ATaskIsShownReadOnlyAndItsApplyOnlyCloses) {
    BackupInfo task;
    task.dvrUuid = recorders.at(1).dvrUuid;
    task.camera = 0x6;
    // This path is not among the listed storages. A schedule would show no path here, but a task
    // shows the one it was made with.
    task.storagePath = QStringLiteral("/elsewhere");
    task.executeDay = hourBit(2);
    task.backupDay[1] = hourBit(3);
    task.resume = false;
    handLists();
    form.setBackupInfo(&task);
    form.show();
    // Disabling this container disables the editing widgets inside it. The preview button stays
    // enabled, which it could not be inside a disabled parent.
    EXPECT_FALSE(child<QWidget>(QStringLiteral("widget"))->isEnabled());
    EXPECT_TRUE(child<QPushButton>(QStringLiteral("btnPreview"))->isEnabled());
    EXPECT_EQ(servers()->currentText(), QStringLiteral("DVR 2"));
    EXPECT_TRUE(cameraBox(2)->isChecked());
    EXPECT_EQ(paths()->count(), 2);
    EXPECT_EQ(paths()->currentText(), QStringLiteral("/elsewhere"));
    EXPECT_EQ(cellColour(hourTable(), 0, 2), ScheduleGrid::runColour());
    EXPECT_EQ(cellColour(dayTable(), 1, 3), ScheduleGrid::dataColour());
    EXPECT_FALSE(child<QCheckBox>(QStringLiteral("ckxResume"))->isChecked());
    apply();
    // Apply closes the form without reporting a schedule, since a task is not one.
    EXPECT_TRUE(applied.isEmpty());
    EXPECT_FALSE(form.isVisible());

    // The next schedule opening edits again, in "Enable" mode.
    openNew();
    // Opening a schedule has to undo the read-only state that the task left on the same form.
    EXPECT_TRUE(child<QWidget>(QStringLiteral("widget"))->isEnabled());
    drag(hourTable(), hourCells(hourTable(), 0, 5, 5));
    apply();
    ASSERT_EQ(applied.size(), 1);
    // Just hour 5: the task's hour 2 does not leak into the new schedule.
    EXPECT_EQ(applied.first().first.executeDay, hourBit(5));
}

TEST_F(TaskSettingForm, CancelEmitsNothingAndEndsTheAddition) {
    openNew();
    QTest::mouseClick(child<QPushButton>(QStringLiteral("btnCancel")), Qt::LeftButton);
    EXPECT_FALSE(form.isVisible());
    // If Cancel left the add flag set, applying this stored schedule would be reported as an
    // addition and could create it twice.
    ScheduleInfo stored = storedSchedule(0, 0);
    form.setScheduleInfo(&stored);
    apply();
    ASSERT_EQ(applied.size(), 1);
    EXPECT_FALSE(applied.first().second);
}

TEST_F(TaskSettingForm, WeeklyViewShowsTheMarksBeforeApply) {
    openNew();
    auto* preview = form.findChild<UiTaskPreview*>();
    ASSERT_NE(preview, nullptr);
    // Monday 14 December 2026, at midnight: the first run is today, and day 2's recordings are Monday's.
    preview->setClock([] { return QDateTime(QDate(2026, 12, 14), QTime(0, 0)); });
    // The marks are made by dragging and not applied, so the weekly view has to take them from the
    // form's current state.
    drag(hourTable(), hourCells(hourTable(), 0, 3, 6));
    drag(dayTable(), hourCells(dayTable(), 1, 0, 5));
    QTest::mouseClick(child<QPushButton>(QStringLiteral("btnPreview")), Qt::LeftButton);
    EXPECT_TRUE(preview->isVisible());
    EXPECT_EQ(preview->windowTitle(), QStringLiteral("Weekly View"));
    // Day 1 is Monday itself, running at hours 3 to 6. Monday's recordings, from row 1 of the day
    // table, are backed up one day later and so appear on day 2.
    const auto* runTable = preview->findChild<QTableView*>(QStringLiteral("tableExecuteDay1"));
    const auto* dataTable = preview->findChild<QTableView*>(QStringLiteral("tableBackupDay2"));
    EXPECT_EQ(preview->findChild<QLabel*>(QStringLiteral("labelExecuteDay1"))->text(),
              QStringLiteral("12/14"));
    for (int hour = 0; hour < kHoursPerDay; ++hour) {
        SCOPED_TRACE(hour);
        EXPECT_EQ(cellColour(runTable, 0, hour),
                  hour >= 3 && hour <= 6 ? ScheduleGrid::runColour() : ScheduleGrid::offColour());
        EXPECT_EQ(cellColour(dataTable, 0, hour),
                  hour <= 5 ? ScheduleGrid::dataColour() : ScheduleGrid::offColour());
    }
    // Looking at the weekly view does not apply the schedule.
    EXPECT_TRUE(applied.isEmpty());
}

TEST_F(TaskSettingForm, ALanguageChangeTranslatesTheFormButNotItsTitleOrTheWeeklyView) {
    openNew();
    // The preview is created with the form, before the translator is installed, which is why its
    // labels are in English.
    auto* preview = form.findChild<UiTaskPreview*>();
    QTranslator translator;
    ASSERT_TRUE(translator.load(QStringLiteral(FORMS_TRANSLATION_FILE)));
    QCoreApplication::installTranslator(&translator);
    QCoreApplication::processEvents();
    // Read while the translation is active, as removing the translator restores the English texts.
    const QString monday = dayTable()->model()->headerData(1, Qt::Vertical).toString();
    const QString weeklyView = child<QPushButton>(QStringLiteral("btnPreview"))->text();
    const QString previewLabel = preview->findChild<QLabel*>(QStringLiteral("labelExecute1"))->text();
    QCoreApplication::removeTranslator(&translator);
    QCoreApplication::processEvents();
    EXPECT_EQ(monday, QStringLiteral("Mo"));
    EXPECT_EQ(weeklyView, QStringLiteral("Wochenansicht"));
    EXPECT_EQ(previewLabel, QStringLiteral("Backup Time"))
        << "the weekly view keeps the language it was built in";
    // The title stays in English; this is checked after the removal, so it also shows that the
    // change back leaves it alone.
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Backup Task Settings"));
    // The day table's headers follow the change back as well, so they are not fixed at the first
    // translation.
    EXPECT_EQ(dayTable()->model()->headerData(1, Qt::Vertical).toString(), QStringLiteral("Mon"));
}

} // namespace
} // namespace savetideforms
