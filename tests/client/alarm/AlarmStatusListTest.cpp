// The alarm status page's alarm table: the rows, Add and Setting, the camera column, the check boxes that
// follow the mouse's row selection, and deletion with its caution when the recorder refuses.
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

#include "AlarmStatusPageFixture.h"
#include "ModalBoxAnswerer.h"
#include "setup/RegisterSetupPages.h"
#include "setup/SetupPageRegistry.h"
#include "setup/UiSetupButtonWidget.h"
#include "setup/UiSetupCheckBoxWidget.h"

namespace alarmstatustest {
namespace {

// Everything here goes through child(), which searches the fixture's page, so a test must call
// openPage() before it uses these helpers. The mouse helpers act on the table's viewport, where an
// item view takes its mouse events.
class AlarmStatusList : public AlarmStatusPageFixture {
protected:
    QTableWidget* table() const { return child<QTableWidget>("alarmListView"); }
    // The cast is not checked: the row must be within the table, whose column 0 holds the check
    // box widget. Hidden rows have one too, down to row 31.
    QCheckBox* box(int row) const {
        return static_cast<UiSetupCheckBoxWidget*>(table()->cellWidget(row, 0))->getCheckBox();
    }
    // The point is in viewport coordinates. A hidden row takes up no space, so this is of use for
    // a shown row only.
    QPoint cellCentre(int row, int column) const {
        return table()->visualRect(table()->model()->index(row, column)).center();
    }
    QList<int> selectedRows() const {
        QList<int> rows;
        for (const QModelIndex& index : table()->selectionModel()->selectedRows()) {
            rows.append(index.row());
        }
        return rows;
    }
    // The press lands on the name in column 2, not on the box in column 0, so it tests how the box
    // follows the row selection.
    void pressRow(int row) { QTest::mousePress(table()->viewport(), Qt::LeftButton, {}, cellCentre(row, 2)); }
    void dragOver(int row) {
        const QPoint at = cellCentre(row, 3);
        // A move is caused by no button, hence NoButton, but the left button must be among those
        // held, or the table sees a hover and not a drag.
        QMouseEvent move(QEvent::MouseMove, at, table()->viewport()->mapToGlobal(at), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(table()->viewport(), &move);
    }
    void release(int row) { QTest::mouseRelease(table()->viewport(), Qt::LeftButton, {}, cellCentre(row, 3)); }
    QString text(int row, int column) const {
        // A missing item and an empty one both read as an empty string, so a test that expects
        // QString() cannot tell them apart.
        const QTableWidgetItem* item = table()->item(row, column);
        return item != nullptr ? item->text() : QString();
    }
};

TEST_F(AlarmStatusList, TheTreesKeyMakesThisPageWithItsTabsAndGrid) {
    registerSetupPages();
    // This test makes its page by key and leaves the fixture's page null, so table() and child()
    // cannot be used and the lookups go through form. The unique_ptr owns the page, which is why
    // it must come without a parent.
    std::unique_ptr<UiFormObject> made(createSetupPage("UiAlarmStatusForm"));
    auto* form = qobject_cast<UiAlarmStatusForm*>(made.get());
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->parent(), nullptr);

    auto* tabs = form->findChild<QTabWidget*>("tabWidget");
    ASSERT_NE(tabs, nullptr);
    QStringList titles;
    for (int tab = 0; tab < tabs->count(); ++tab) {
        titles.append(tabs->tabText(tab));
    }
    EXPECT_EQ(titles, (QStringList{"Alarm Status", "Alarm Schedule", "Sensor", "Relay"}));
    auto* grid = form->findChild<QTableWidget*>("scheduleRegularTable");
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->rowCount(), 7);
    EXPECT_EQ(grid->columnCount(), 24);
    // Rows are days, counted from Sunday at 0 to Saturday at 6, and columns are the 24 hours.
    EXPECT_EQ(grid->verticalHeaderItem(0)->text(), "Sun");
    EXPECT_EQ(grid->verticalHeaderItem(6)->text(), "Sat");
    auto* alarms = form->findChild<QTableWidget*>("alarmListView");
    ASSERT_NE(alarms, nullptr);
    EXPECT_EQ(alarms->rowCount(), 32);
    EXPECT_EQ(alarms->horizontalHeaderItem(4)->text(), "Camera");
    // The last of the 32 rows has its box although no rule fills it, and the box carries its own
    // row number.
    EXPECT_EQ(qobject_cast<UiSetupCheckBoxWidget*>(alarms->cellWidget(31, 0))->getCheckBox()->property("index"), 31);
    EXPECT_FALSE(form->findChild<QPushButton*>("scheduleApplyButton")->isEnabled());
}

TEST_F(AlarmStatusList, FullListDisablesAddAndSaysSo) {
    // 32 rules fill the table's 32 rows.
    seedRules(32);
    openPage();
    QSignalSpy opened(page.get(), &UiFormObject::changedSettingChildSignal);

    EXPECT_FALSE(child<QPushButton>("alarmAddButton")->isEnabled());
    EXPECT_TRUE(child<QPushButton>("alarmDeleteButton")->isEnabled());
    EXPECT_EQ(child<QLabel>("alarmstatusLabel")->text(), "The number of alarm is already max.");
    // A mouse click on a disabled button would never reach the slot, so the slot is called by
    // name: it must refuse a full list by itself.
    EXPECT_TRUE(QMetaObject::invokeMethod(page.get(), "on_alarmAddButton_clicked"));
    EXPECT_EQ(opened.count(), 0);
    // Ids start at 11, so row 31 holds rule 11 + 31 = 42.
    EXPECT_EQ(text(31, 2), "Alarm 42");
    // The details are read once for each rule in the list.
    EXPECT_EQ(callsNamed("get 3100000"), 32);
}

TEST_F(AlarmStatusList, EmptyListDisablesDelete) {
    openPage();

    EXPECT_TRUE(child<QPushButton>("alarmAddButton")->isEnabled());
    EXPECT_FALSE(child<QPushButton>("alarmDeleteButton")->isEnabled());
    EXPECT_EQ(child<QLabel>("alarmstatusLabel")->text(), QString());
    // Unused rows stay in the table and are hidden, so the row count is no measure of the rules.
    for (int row = 0; row < 32; ++row) {
        EXPECT_TRUE(table()->isRowHidden(row)) << row;
    }
}

TEST_F(AlarmStatusList, FiveRulesShowFiveRowsAndAddAndSettingAskTheTree) {
    seedRules(5);
    openPage();
    QSignalSpy opened(page.get(), &UiFormObject::changedSettingChildSignal);

    for (int row = 0; row < 32; ++row) {
        EXPECT_EQ(table()->isRowHidden(row), row >= 5) << row;
    }
    // Column 1 counts from one, so row 3 shows 4, while the name comes from the id, 11 + 3 = 14.
    EXPECT_EQ(text(3, 1), "4");
    EXPECT_EQ(text(3, 2), "Alarm 14");
    EXPECT_EQ(text(3, 3), "Rule 14");
    EXPECT_EQ(table()->rowHeight(0), 40);
    EXPECT_EQ(child<QLabel>("alarmstatusLabel")->text(), QString());

    QTest::mouseClick(child<QPushButton>("alarmAddButton"), Qt::LeftButton);
    QPushButton* setting = static_cast<UiSetupButtonWidget*>(table()->cellWidget(3, 5))->getButton();
    EXPECT_EQ(setting->text(), "Setting");
    QTest::mouseClick(setting, Qt::LeftButton);

    ASSERT_EQ(opened.count(), 2);
    // Add passes -1 for a rule that has no row yet, Setting passes its row. Both pass 0 as the
    // second argument.
    EXPECT_EQ(opened.at(0), (QList<QVariant>{-1, 0}));
    EXPECT_EQ(opened.at(1), (QList<QVariant>{3, 0}));
}

TEST_F(AlarmStatusList, CameraColumnListsFlaggedCamerasWithinTheRulesCameraCount) {
    seedRules(3, [](AlarmRuleRecord& rule, int index) {
        AlarmCameraConditionBlock& cameras = rule.conditions.cameras;
        if (index == 0) {
            // Flags count from 0 and the column from 1: index 1 gives 02, index 2 gives 03 and
            // index 35, the last within the count, gives 36. The three lists are merged into one.
            cameras.cameraCount = 36;
            cameras.motion[1] = 1;
            cameras.videoLoss[2] = 1;
            cameras.analytics[35] = 1;
            cameras.k22t6[4] = 1;
        } else if (index == 1) {
            // The flag at index 20 lies beyond the 8 cameras of this rule, so the column stays
            // empty.
            cameras.cameraCount = 8;
            cameras.motion[20] = 1;
        } else {
            cameras.cameraCount = 500;
            cameras.analytics[0] = 1;
            cameras.motion[7] = 2;
        }
    });
    openPage();

    EXPECT_EQ(text(0, 4), "02, 03, 36") << "the fourth flag list is no condition the page shows";
    EXPECT_EQ(text(1, 4), QString());
    EXPECT_EQ(text(2, 4), "01") << "a count beyond 36 reads 36 cameras and only 1 is a flag";
}

TEST_F(AlarmStatusList, CheckingABoxSelectsItsRowAndClearsTheOtherBox) {
    seedRules(2);
    openPage();

    QTest::mouseClick(box(0), Qt::LeftButton);
    EXPECT_TRUE(box(0)->isChecked());
    EXPECT_EQ(selectedRows(), QList<int>{0});

    // At most one row is selected: the second check moves the selection and takes the first box's
    // mark away.
    QTest::mouseClick(box(1), Qt::LeftButton);
    EXPECT_FALSE(box(0)->isChecked());
    EXPECT_TRUE(box(1)->isChecked());
    EXPECT_EQ(selectedRows(), QList<int>{1});

    QTest::mouseClick(box(1), Qt::LeftButton);
    EXPECT_FALSE(box(1)->isChecked());
    EXPECT_TRUE(selectedRows().isEmpty());
}

TEST_F(AlarmStatusList, PressingACheckedRowClearsItAndADragOverItDoesNotSelectItAgain) {
    seedRules(3);
    openPage();
    // The press below must find row 1 already checked, or it would select the row instead of
    // clearing it.
    QTest::mouseClick(box(1), Qt::LeftButton);

    pressRow(1);
    EXPECT_FALSE(box(1)->isChecked());
    EXPECT_TRUE(selectedRows().isEmpty());
    // The button is still down. The move belongs to the press that cleared the row, so it must not
    // bring the selection back.
    dragOver(1);
    EXPECT_TRUE(selectedRows().isEmpty());
    EXPECT_FALSE(box(1)->isChecked());
    // The release ends that gesture, so that the next press starts a new one.
    release(1);

    pressRow(0);
    EXPECT_TRUE(box(0)->isChecked());
    dragOver(2);
    EXPECT_FALSE(box(0)->isChecked()) << "a drag moves the check mark";
    EXPECT_TRUE(box(2)->isChecked());
    EXPECT_EQ(selectedRows(), QList<int>{2});
    release(2);
}

TEST_F(AlarmStatusList, DeleteSendsTheCheckedRuleReloadsAndDropsTheTreesChild) {
    seedRules(3);
    answerWrites();
    openPage();
    QSignalSpy dropped(page.get(), &UiFormObject::deleteChildItemSignal);
    QTest::mouseClick(box(1), Qt::LeftButton);
    // Opening the page has already read the list, so the reload shows only as a rise above this
    // count.
    const int listReadsBefore = callsNamed("get 3000001");

    QTest::mouseClick(child<QPushButton>("alarmDeleteButton"), Qt::LeftButton);

    const std::vector<SettingCall> deletions = callsOf(SettingExport::Action, 56);
    ASSERT_EQ(deletions.size(), 1u);
    // The first word of the record is the rule's id: row 1 of 11, 12, 13 is 12.
    EXPECT_EQ(wordAt(deletions[0].firstBytes, 0), 12);
    EXPECT_GT(callsNamed("get 3000001"), listReadsBefore);
    EXPECT_EQ(child<QTabWidget>("tabWidget")->currentIndex(), 0);
    ASSERT_EQ(dropped.count(), 1);
    // The signal names the child by its row, 1, and not by the id 12.
    EXPECT_EQ(dropped.at(0).at(0).toInt(), 1);
    EXPECT_EQ(text(1, 2), "Alarm 13");
    EXPECT_TRUE(table()->isRowHidden(2));
    EXPECT_FALSE(box(1)->isChecked());
}

TEST_F(AlarmStatusList, DeleteWithoutACheckedBoxSendsNothing) {
    seedRules(3);
    answerWrites();
    openPage();
    QSignalSpy dropped(page.get(), &UiFormObject::deleteChildItemSignal);

    // Delete is enabled as soon as rules exist, so the click does reach the page, which finds no
    // checked row.
    QTest::mouseClick(child<QPushButton>("alarmDeleteButton"), Qt::LeftButton);

    EXPECT_TRUE(callsOf(SettingExport::Action, 56).empty());
    EXPECT_EQ(dropped.count(), 0);
}

TEST_F(AlarmStatusList, ARefusedDeletionShowsTheCautionAndKeepsTheRow) {
    seedRules(3);
    answerWrites(0);
    openPage();
    QSignalSpy dropped(page.get(), &UiFormObject::deleteChildItemSignal);
    QTest::mouseClick(box(1), Qt::LeftButton);
    // The answerer must exist before the click, because the click does not return until the
    // caution is closed.
    ModalBoxAnswerer answerer;

    QTest::mouseClick(child<QPushButton>("alarmDeleteButton"), Qt::LeftButton);

    ASSERT_EQ(answerer.boxes().size(), 1);
    EXPECT_EQ(answerer.boxes().first().title, "Caution");
    EXPECT_EQ(answerer.boxes().first().text, "Server is busy, please wait and apply the configuration again.");
    EXPECT_EQ(dropped.count(), 0);
    EXPECT_TRUE(box(1)->isChecked()) << "Delete can be tried again";
    // Row 2 still holds rule 13, so rule 12 has not left the table.
    EXPECT_EQ(text(2, 2), "Alarm 13");
}

} // namespace
} // namespace alarmstatustest
