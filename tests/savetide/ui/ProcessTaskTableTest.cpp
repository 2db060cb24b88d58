// The "Processing Task" page over the real controller: the rows as the controller's tasks give them, the
// progress cell, the check cells and the deletion of waiting tasks as the database records it.
#include <QHeaderView>
#include <QSignalSpy>

#include "BackupInfo.h"
#include "IfSavetideControl.h"
#include "ModalBoxAnswerer.h"
#include "SavetideTablesFixture.h"
#include "UiProcessSettingTableModel.h"
#include "UiTaskSettingForm.h"

namespace savetidetables {
namespace {

// Puts tasks into the running controller, has the form rebuild its table, then reads and clicks
// the cells and asks the database what is left. addTask comes before any look at a row, since it
// both hands the task over and brings about the rebuild; the rows then stand in the order of the
// calls. The share of a task is also checked without the table, by calling taskPercent on a plain
// BackupInfo. Where a click on the delete button raises message boxes, a ModalBoxAnswerer is set
// up before that click.
constexpr uint64_t kMiB = 1048576;

class ProcessTaskTable : public SavetideTables {
protected:
    QTableView* tasks() const { return view("tableViewProcess"); }

    // A task handed to the controller as the schedule process hands it over; the table is rebuilt. Of a kind
    // the controller's ticks pass over, so that its row stays as it was handed over however long a test takes.
    QUuid addTask(int status, uint64_t totalBytes = 0, const QUuid& recorderId = QUuid()) {
        auto* task = new BackupInfo();
        task->uid = QUuid::createUuid();
        task->scheduleType = ScheduleInfo::kPreviousDay + 1;
        // A null id stands for the fixture's own recorder; a test passes an id of its own to get a
        // task whose recorder is not listed.
        task->dvrUuid = recorderId.isNull() ? recorder.id : recorderId;
        task->storagePath = QString::fromStdString(dataFolder.path());
        task->backupStatus = status;
        task->totalBackupSize = totalBytes;
        // With a unit of one MiB, a total of 8 * kMiB makes 8 units, and the copied counts are in
        // the same units. A unit of 0 would hold the share at 0.
        task->backupRequest.progressUnit = kMiB;
        task->backupStartDateTime = QDateTime(QDate(2026, 3, 4), QTime(0, 0));
        task->backupEndDateTime = QDateTime(QDate(2026, 3, 4), QTime(23, 59, 59));
        // Copied before the hand-over, so that nothing here reads the task once the controller has
        // it. This method never deletes the task.
        const QUuid uid = task->uid;
        window->controller()->onInternalAddBackupInfo(task);
        // Called directly instead of waiting for a signal, so the new row can be read as soon as
        // addTask returns.
        form->onBackupInfoChanged();
        return uid;
    }
};

TEST_F(ProcessTaskTable, ATaskRowShowsItsPeriodSizeAndState) {
    // The spy has to stand before addTask, because the state is sent while the table is rebuilt.
    QSignalSpy states(form, &UiSavetide::changeBackupState);
    const QUuid uid = addTask(BACKUP_STATUS_BACKUP, 1610612736);
    ASSERT_EQ(tasks()->model()->rowCount(), 1);
    EXPECT_EQ(cell(tasks(), 0, 0), uid.toString());
    EXPECT_FALSE(checked(tasks(), 0));
    EXPECT_EQ(cell(tasks(), 0, 2), QStringLiteral("1"));
    // Listed, but not yet asked for its name.
    EXPECT_EQ(cell(tasks(), 0, 3), QString());
    EXPECT_EQ(cell(tasks(), 0, 5), QStringLiteral("2026/03/04 00:00:00"));
    EXPECT_EQ(cell(tasks(), 0, 6), QStringLiteral("2026/03/04 23:59:59"));
    EXPECT_EQ(cell(tasks(), 0, 7), QStringLiteral("1.50 GB"));
    // 1610612736 bytes ÷ 1073741824 bytes per GB = 1.5, shown with two decimals.
    EXPECT_EQ(cell(tasks(), 0, 8), QStringLiteral("0 %"));
    EXPECT_EQ(cell(tasks(), 0, 9), QStringLiteral("Doing"));
    // last() needs a list that is not empty, hence the assertion before it.
    ASSERT_FALSE(states.isEmpty());
    EXPECT_EQ(states.last().at(0).value<BACKUP_STATUS>(), BACKUP_STATUS_BACKUP);

    QStringList titles;
    for (int column = 0; column < tasks()->model()->columnCount(); ++column) {
        titles << tasks()->model()->headerData(column, Qt::Horizontal).toString();
    }
    EXPECT_EQ(titles, QStringList({"UniqueID", "Select", "No.", "DVR", "Model", "Data From", "Data To",
                                   "File Size", "Progress", "Status"}));
    EXPECT_TRUE(tasks()->isColumnHidden(0));
    EXPECT_TRUE(tasks()->isColumnHidden(4));
    // Columns 0 and 4 are left out because they are hidden, and column 9 because it stretches, so
    // its width depends on the view.
    const std::vector<std::pair<int, int>> widths = {{1, 55},  {2, 55}, {3, 70}, {5, 160},
                                                     {6, 160}, {7, 70}, {8, 70}};
    for (const auto& [column, width] : widths) {
        EXPECT_EQ(tasks()->columnWidth(column), width) << column;
    }
    EXPECT_EQ(tasks()->horizontalHeader()->sectionResizeMode(9), QHeaderView::Stretch);
}

// Adds one task per status, so that row i belongs to case i and its "No." is i + 1. The row count
// is asserted first because the loop reads every one of those rows.
TEST_F(ProcessTaskTable, EveryStatusHasItsText) {
    const std::vector<std::pair<int, const char*>> cases = {{0, "Waiting"}, {1, "Waiting"}, {3, "Waiting"},
                                                            {4, "Waiting"}, {5, "Waiting"}, {6, "Waiting"},
                                                            {7, "Doing"},   {8, "Waiting"}, {9, "Complete"}};
    for (const auto& [status, text] : cases) {
        addTask(status);
    }
    ASSERT_EQ(tasks()->model()->rowCount(), static_cast<int>(cases.size()));
    for (size_t row = 0; row < cases.size(); ++row) {
        const int line = static_cast<int>(row);
        EXPECT_EQ(cell(tasks(), line, 9), QString::fromLatin1(cases[row].second)) << cases[row].first;
        EXPECT_EQ(cell(tasks(), line, 2), QString::number(line + 1));
    }
}

// The share copied: (done + slice) × 100 ÷ (total ÷ unit), 0 whenever nothing can be divided by.
TEST_F(ProcessTaskTable, ProgressIsZeroWhereNothingCanBeDividedBy) {
    struct Case {
        uint64_t total;
        uint32_t unit;
        uint32_t complete;
        uint32_t slice;
        const char* size;
        uint percent;
    };
    // Worked through: 100 MiB in units of 1 MiB are 100 units, so (40 + 10) × 100 ÷ 100 = 50. A
    // total of 1000 bytes is less than one unit, so the whole-number division gives 0 units and
    // the share is 0. With 3 units, 1 × 100 ÷ 3 is cut to 33.
    const std::vector<Case> cases = {{0, 1048576, 5, 5, "0.00 GB", 0},
                                     {100 * kMiB, 1048576, 40, 10, "0.10 GB", 50},
                                     {100 * kMiB, 0, 40, 10, "0.10 GB", 0},
                                     {1000, 1048576, 3, 0, "0.00 GB", 0},
                                     {3 * kMiB, 1048576, 1, 0, "0.00 GB", 33}};
    for (const Case& entry : cases) {
        BackupInfo task;
        task.totalBackupSize = entry.total;
        task.backupRequest.progressUnit = entry.unit;
        task.completeBackupSize = entry.complete;
        task.sliceProgress = entry.slice;
        EXPECT_EQ(UiProcessSettingTableModel::taskPercent(task), entry.percent)
            << entry.total << "/" << entry.unit;
    }
    // The same zero case once more through the table: a task without a size must give a readable
    // row, not just a share of 0.
    addTask(BACKUP_STATUS_WAITING, 0);
    EXPECT_EQ(cell(tasks(), 0, 7), QStringLiteral("0.00 GB"));
    EXPECT_EQ(cell(tasks(), 0, 8), QStringLiteral("0 %"));
}

// A task back from an interruption: its row counts what earlier runs of its slice copied (the resumed run
// reports only its own), and never more than the whole task when a file is fetched whole again.
TEST_F(ProcessTaskTable, AResumedTasksRowCountsWhatItsSliceCopiedBefore) {
    struct Case {
        uint32_t complete;
        uint32_t earlier;
        uint32_t slice;
        uint percent;
    };
    // The task has 8 units. (5 + 2 + 0) × 100 ÷ 8 = 87.5, cut to 87; one more unit makes 8 of 8,
    // thus 100; with a slice of 3 the sum is 10 of 8, which would be 125 and is held at 100.
    for (const Case& entry : {Case{5, 2, 0, 87}, Case{5, 2, 1, 100}, Case{5, 2, 3, 100}}) {
        BackupInfo task;
        task.totalBackupSize = 8 * kMiB;
        task.backupRequest.progressUnit = kMiB;
        task.completeBackupSize = entry.complete;
        task.earlierSliceProgress = entry.earlier;
        task.sliceProgress = entry.slice;
        EXPECT_EQ(UiProcessSettingTableModel::taskPercent(task), entry.percent) << entry.slice;
    }
}

// A fresh id matches no recorder in the list. The task must still get its row, with only the
// recorder's name left empty.
TEST_F(ProcessTaskTable, ATaskOfAnUnlistedRecorderHasAnEmptyRecorderCell) {
    addTask(BACKUP_STATUS_WAITING, 0, QUuid::createUuid());
    ASSERT_EQ(tasks()->model()->rowCount(), 1);
    EXPECT_EQ(cell(tasks(), 0, 3), QString());
}

TEST_F(ProcessTaskTable, TheProgressCellFollowsTheController) {
    addTask(BACKUP_STATUS_WAITING, kMiB);
    // The running task is the second one on purpose: a progress report put into the first row
    // instead of the row with its id would show up as a wrong cell 0.
    const QUuid running = addTask(BACKUP_STATUS_BACKUP, kMiB);
    emit window->controller()->updateBackupTaskProgress(running, 42);
    // Progress for an id without a row must change nothing; 77 may not appear in either row.
    emit window->controller()->updateBackupTaskProgress(QUuid::createUuid(), 77);
    // Lets a queued delivery of the two signals run before the cells are read.
    QCoreApplication::processEvents();
    EXPECT_EQ(cell(tasks(), 0, 8), QStringLiteral("0 %"));
    EXPECT_EQ(cell(tasks(), 1, 8), QStringLiteral("42 %"));
    EXPECT_EQ(cell(tasks(), 1, 9), QStringLiteral("Doing"));
}

// The state sent depends on whether there are rows, not on what the tasks are doing: an empty
// table gives NONE, and a single task that is only waiting already gives BACKUP.
TEST_F(ProcessTaskTable, TheMiniWindowStateFollowsWhetherAnyTaskExists) {
    QSignalSpy states(form, &UiSavetide::changeBackupState);
    form->onBackupInfoChanged();
    ASSERT_EQ(states.size(), 1);
    EXPECT_EQ(states.last().at(0).value<BACKUP_STATUS>(), BACKUP_STATUS_NONE);
    addTask(BACKUP_STATUS_WAITING);
    EXPECT_EQ(states.last().at(0).value<BACKUP_STATUS>(), BACKUP_STATUS_BACKUP);
}

TEST_F(ProcessTaskTable, OnlyACheckedRowEnablesDelete) {
    addTask(BACKUP_STATUS_WAITING);
    QPushButton* remove = button("btnProcessDelete");
    EXPECT_FALSE(remove->isEnabled());
    // A click in the "DVR" column lands on the row but not on its check cell, so the button has to
    // stay disabled.
    QTest::mouseClick(tasks()->viewport(), Qt::LeftButton, {},
                      tasks()->visualRect(tasks()->model()->index(0, 3)).center());
    EXPECT_FALSE(remove->isEnabled());
    clickCheckCell(tasks(), 0);
    EXPECT_TRUE(remove->isEnabled());
    clickCheckCell(tasks(), 0);
    EXPECT_FALSE(remove->isEnabled());
}

// Checks three rows at once: 0 waiting, 1 running, 2 with status NONE, which is deleted like a
// waiting one. One Yes covers both deletable rows, while the running task stays.
TEST_F(ProcessTaskTable, DeletingWarnsOfRunningTasksAndAsksOnceForTheWaitingOnes) {
    addTask(BACKUP_STATUS_WAITING);
    const QUuid running = addTask(BACKUP_STATUS_BACKUP);
    addTask(BACKUP_STATUS_NONE);
    for (int row = 0; row < 3; ++row) {
        clickCheckCell(tasks(), row);
    }
    {
        // Has to exist before the click, since a modal box holds up the click until it is
        // answered. The inner scope ends the answering right after the boxes are checked.
        ModalBoxAnswerer yes(QMessageBox::Yes);
        QTest::mouseClick(button("btnProcessDelete"), Qt::LeftButton);
        // Row by row: the first waiting task asks, the running one warns, the last waiting one is not asked for.
        ASSERT_EQ(yes.boxes().size(), 2);
        EXPECT_EQ(yes.boxes().at(0).title, QStringLiteral("Warning"));
        EXPECT_EQ(yes.boxes().at(0).text, QStringLiteral("Confirm deleting?"));
        // Two buttons make it a question that can be declined; the warning below has one, as there
        // is nothing to choose.
        EXPECT_EQ(yes.boxes().at(0).buttons.size(), 2);
        EXPECT_EQ(yes.boxes().at(1).title, QStringLiteral("Warning"));
        EXPECT_EQ(yes.boxes().at(1).text, QStringLiteral("Can't delete processing task!"));
        EXPECT_EQ(yes.boxes().at(1).buttons.size(), 1);
    }
    // Each deleted task leaves a report of type 6, the type the "Report" page shows as "Deleted by
    // manual". Two tasks were deleted, so there are two reports.
    EXPECT_EQ(rows("SELECT count(*) FROM report WHERE reportType=6"), std::vector<std::string>{"2"});
    EXPECT_EQ(rows("SELECT uid FROM backup"), std::vector<std::string>{running.toString().toStdString()});
    ASSERT_EQ(tasks()->model()->rowCount(), 1);
    EXPECT_EQ(cell(tasks(), 0, 0), running.toString());
    // The row that is left is no longer checked after the deletion, so there is nothing for the
    // button to act on.
    EXPECT_FALSE(button("btnProcessDelete")->isEnabled());
}

// CALCULATING and READY count as running here, just like BACKUP. Each checked row gives its own
// warning, and both tasks stay in the database.
TEST_F(ProcessTaskTable, OnlyRunningTasksCheckedGiveOneWarningEachAndNoQuestion) {
    addTask(BACKUP_STATUS_CALCULATING);
    addTask(BACKUP_STATUS_READY);
    clickCheckCell(tasks(), 0);
    clickCheckCell(tasks(), 1);
    ModalBoxAnswerer answerer;
    QTest::mouseClick(button("btnProcessDelete"), Qt::LeftButton);
    ASSERT_EQ(answerer.boxes().size(), 2);
    EXPECT_EQ(answerer.boxes().at(0).text, QStringLiteral("Can't delete processing task!"));
    EXPECT_EQ(answerer.boxes().at(1).text, QStringLiteral("Can't delete processing task!"));
    EXPECT_EQ(rows("SELECT count(*) FROM backup"), std::vector<std::string>{"2"});
}

TEST_F(ProcessTaskTable, CancelDeletesNothingAndTheTableStillFollowsTheController) {
    addTask(BACKUP_STATUS_WAITING);
    addTask(BACKUP_STATUS_WAITING);
    clickCheckCell(tasks(), 0);
    clickCheckCell(tasks(), 1);
    {
        ModalBoxAnswerer cancel(QMessageBox::Cancel);
        QTest::mouseClick(button("btnProcessDelete"), Qt::LeftButton);
        // Two checked rows but one box: the Cancel given for the first row also holds for the
        // second, which is not asked about again.
        EXPECT_EQ(cancel.boxes().size(), 1);
    }
    EXPECT_EQ(rows("SELECT count(*) FROM backup"), std::vector<std::string>{"2"});
    EXPECT_EQ(rows("SELECT count(*) FROM report"), std::vector<std::string>{"0"});
    // Cancelling leaves the table as it was, so the marks and the enabled button remain and the
    // deletion can be tried again.
    EXPECT_TRUE(checked(tasks(), 0));
    EXPECT_TRUE(checked(tasks(), 1));
    EXPECT_TRUE(button("btnProcessDelete")->isEnabled());

    // The controller's next change rebuilds the table: the check marks go.
    emit window->controller()->backupInfoChanged();
    QCoreApplication::processEvents();
    ASSERT_EQ(tasks()->model()->rowCount(), 2);
    EXPECT_FALSE(checked(tasks(), 0));
    EXPECT_FALSE(button("btnProcessDelete")->isEnabled());
}

TEST_F(ProcessTaskTable, ADoubleClickShowsTheTaskInTheSettingForm) {
    auto* settingForm = form->findChild<UiTaskSettingForm*>();
    ASSERT_NE(settingForm, nullptr);
    // There is no row yet, so this double click must not bring up the form; the same click after
    // addTask must.
    doubleClickCell(tasks(), 0, 3);
    EXPECT_FALSE(settingForm->isVisible());
    addTask(BACKUP_STATUS_WAITING);
    doubleClickCell(tasks(), 0, 3);
    EXPECT_TRUE(settingForm->isVisible());
    settingForm->close();
}

} // namespace
} // namespace savetidetables
