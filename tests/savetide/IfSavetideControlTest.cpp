// The controller on a temporary data folder, its slots called by the test's thread on a clock the test steps:
// the requests reaching the task database on the controller's thread, the local channel's commands, the
// once-a-day maintenance, and what deleting a storage or a schedule does to the tasks and schedules, read
// back from the database with sqlite3.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlDriver>

#include <memory>
#include <string>
#include <vector>

#include "IfSavetideControl.h"
#include "OwnedManager.h"
#include "QtMessageCapture.h"
#include "SavetideFiles.h"
#include "ScopedDataFolder.h"

namespace {

using savetidefiles::grepLines;
using savetidefiles::logFamilyFiles;
using savetidefiles::savetideFile;
using savetidefiles::sqliteRows;
using testsupport::ScopedDataFolder;
using Rows = std::vector<std::string>;

// The controller reads its time from now through the lambda, so a test moves the clock by setting
// now and then calls onInternalTimeout for one tick. Member order is part of the setup: data,
// manager and now are built before control and destroyed after it, so the folder, the connections
// and the clock outlast the controller that uses them.
class SavetideControl : public ::testing::Test {
protected:
    // Reads the file with sqlite3 and not through the controller, so a match proves the change was
    // written. Columns are joined by a bar: "0|" is enable 0 and an empty storagePath. If the
    // query fails, the text "sqlite3 failed" shows up in the comparison.
    Rows rows(const std::string& sql) const {
        return sqliteRows(savetideFile(data, "Savetide.db3"), sql).value_or(Rows{"sqlite3 failed"});
    }

    // Once a request has been answered, the controller's thread has opened and read the database.
    void waitForLoad() {
        SettingInfo setting;
        control.onReceiveGetSettingInfo(&setting);
    }

    // Counts log lines, not calls, so a test compares with a count it took earlier.
    size_t maintenanceRuns() const {
        return grepLines("FUNC: IfRecycleProcess::deleteFailedFolder", logFamilyFiles(data, "Log")).size();
    }

    // A schedule of recorder A on the storage, and a waiting task of it, both stored by the controller.
    BackupInfo* addScheduleAndTask(const QString& storage) {
        // The uid is not set here. It is read only after the add call, which gets the schedule by
        // pointer and can fill it in.
        ScheduleInfo schedule;
        schedule.dvrUuid = recorder;
        schedule.enable = true;
        schedule.storagePath = storage;
        control.onReceiveAddScheduleInfo(&schedule);
        // Nothing in the test deletes this task. The controller works on this same object, so a
        // test can change its state through the returned pointer, but only until a tick or request
        // may have ended it.
        auto* task = new BackupInfo;
        task->uid = QUuid::createUuid();
        task->scheduleUid = schedule.uid;
        task->dvrUuid = recorder;
        task->storagePath = storage;
        // Bit 9 stands for 9:00 to 10:00. The fixture's 9:30 is inside that hour, so a tick can
        // start the task; 12:00 is outside it.
        task->executeDay = 1u << 9;
        // 4 March 2024 is a Monday, hence dayIndex 1 and the hours in backupDay[1]. The three
        // values must agree; the clock stands on the Tuesday after.
        task->backupDate = QDate(2024, 3, 4);
        task->dayIndex = 1;
        task->backupDay[1] = 1u << 9;
        control.onInternalAddBackupInfo(task);
        scheduleUid = schedule.uid;
        return task;
    }

    ScopedDataFolder data;
    OwnedManager manager;
    QDateTime now{QDate(2024, 3, 5), QTime(9, 30)};
    // The test steps the ticks itself: the controller's own first one is far off.
    IfSavetideControl control{[this] { return now; }, std::chrono::hours(1)};
    QUuid recorder = QUuid::createUuid();
    QUuid scheduleUid;
};

// shown is the value showUI must carry, with -1 for no signal at all; closed is the number of
// closeUI signals.
struct IpcCase {
    int command;
    const char* text;
    int shown;
    int closed;
};

void PrintTo(const IpcCase& value, std::ostream* out) {
    *out << value.command << " \"" << value.text << '"';
}

// SavetideControl already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class SavetideControlIpc : public SavetideControl, public ::testing::WithParamInterface<IpcCase> {};

TEST_P(SavetideControlIpc, ShowsOrClosesTheWindow) {
    QSignalSpy shown(&control, &IfSavetideControl::showUI);
    QSignalSpy closed(&control, &IfSavetideControl::closeUI);

    control.onReceiveIPCCmd(GetParam().command, GetParam().text);

    EXPECT_EQ(closed.size(), GetParam().closed);
    // An assertion that stops the test, because shown[0] below must not be read from an empty spy.
    ASSERT_EQ(shown.size(), GetParam().shown >= 0 ? 1 : 0);
    if (GetParam().shown >= 0) {
        EXPECT_EQ(shown[0][0].toInt(), GetParam().shown);
    }
}

INSTANTIATE_TEST_SUITE_P(Commands, SavetideControlIpc,
                         ::testing::Values(IpcCase{3001, "1", 1, 0}, IpcCase{1005, "", -1, 1},
                                           IpcCase{2, "", -1, 1}, IpcCase{1006, "Language=en", -1, 0}));

TEST_F(SavetideControl, RequestsFromAnotherThreadReachTheDatabaseOnTheControllersThread) {
    // Installed before the requests, so that Qt's warning about using a database connection from
    // the wrong thread is caught whichever request causes it.
    testsupport::QtMessageCapture warnings(QtWarningMsg);
    StorageInfo storage;
    storage.path = QString::fromStdString(data.path()) + "/T/s";
    control.onReceiveAddStorageInfo(&storage);
    addScheduleAndTask(storage.path);
    QThread* changedOn = nullptr;
    // A direct connection runs the lambda on the thread that emits the signal. A queued one would
    // run it on the receiver's thread and hide where the change was made.
    QObject::connect(
        &control, &IfSavetideControl::scheduleInfoChanged, &control,
        [&changedOn] { changedOn = QThread::currentThread(); }, Qt::DirectConnection);

    control.onReceiveDeleteStorageInfo(&storage);
    QList<ScheduleInfo> schedules;
    control.onReceiveGetScheduleInfo(&schedules);

    EXPECT_EQ(changedOn, &control);
    ASSERT_EQ(schedules.size(), 1);
    EXPECT_FALSE(schedules[0].enable);
    EXPECT_EQ(rows("SELECT enable, storagePath FROM schedule"), Rows{"0|"});
    QThread* databaseThread = nullptr;
    // Runs on the thread the controller object lives in and waits for it, so databaseThread is set
    // before it is compared. Qt deadlocks here if that is the calling thread.
    QMetaObject::invokeMethod(
        &control,
        [&databaseThread] {
            // The false keeps the lookup from opening the connection, so the test only inspects
            // what the controller has set up.
            const QSqlDatabase database = QSqlDatabase::database(QSqlDatabase::defaultConnection, false);
            databaseThread = database.isValid() ? database.driver()->thread() : nullptr;
        },
        Qt::BlockingQueuedConnection);
    EXPECT_EQ(databaseThread, &control);
    for (const QString& warning : warnings.messages()) {
        EXPECT_FALSE(warning.contains("does not belong to the calling thread")) << warning.toStdString();
    }
}

TEST_F(SavetideControl, DailyMaintenanceRunsOnceInTheMinuteAfterMidnight) {
    waitForLoad();
    // Taken after the load, so that lines logged while starting are part of the baseline.
    const size_t atStart = maintenanceRuns();
    const std::vector<QTime> ticks = {QTime(23, 59, 55), QTime(0, 0, 0),  QTime(0, 0, 5),
                                      QTime(0, 0, 30),   QTime(0, 0, 59), QTime(0, 1, 0)};
    for (const QTime& time : ticks) {
        now = QDateTime(QDate(2024, 3, 6), time);
        control.onInternalTimeout();
    }

    // The six ticks together add exactly two lines. A run logged at each of the four ticks from
    // 0:00:00 to 0:00:59 would add at least four.
    EXPECT_EQ(maintenanceRuns(), atStart + 2);
}

// A task database row can hold a running state for a waiting task: outside its hours the task ends once,
// reported or put back as waiting, and no later tick or the controller's end meets it again.
TEST_F(SavetideControl, AWaitingTaskInARunningStateOutsideItsHoursEndsOnce) {
    // Both passes share one controller and one database, so the second starts with the first one's
    // report row in place.
    for (const bool resume : {false, true}) {
        SCOPED_TRACE(resume ? "resumed" : "reported");
        BackupInfo* task = addScheduleAndTask(QString::fromStdString(data.path()) + "/T/s");
        task->backupStatus = BACKUP_STATUS_BACKUP;
        task->resume = resume;
        // Copied before the ticks, since the task may be gone after them.
        const std::string uid = task->uid.toString().toStdString();
        now = QDateTime(QDate(2024, 3, 5), QTime(12, 0));

        control.onInternalTimeout();
        // The second tick would add another report if the ended task were still met.
        control.onInternalTimeout();

        QList<BackupInfo> listed;
        control.onReceiveGetBackupInfo(&listed);
        if (resume) {
            EXPECT_EQ(rows("SELECT uid, backupStatus FROM backup"), Rows{uid + "|1"});
            ASSERT_EQ(listed.size(), 1);
            EXPECT_EQ(listed[0].backupStatus, BACKUP_STATUS_WAITING);
        } else {
            EXPECT_EQ(rows("SELECT count(*) FROM backup"), Rows{"0"});
            EXPECT_TRUE(listed.isEmpty());
        }
        // Holds after both passes: the reported task wrote the single row, and the resumed one
        // adds none.
        EXPECT_EQ(rows("SELECT reportType FROM report"), Rows{"11"});
    }
}

TEST_F(SavetideControl, DeletingAStorageDisablesItsSchedulesAndEndsItsWaitingTasks) {
    StorageInfo storage;
    storage.path = QString::fromStdString(data.path()) + "/T/s";
    control.onReceiveAddStorageInfo(&storage);
    addScheduleAndTask(storage.path);
    ASSERT_EQ(rows("SELECT count(*) FROM backup"), Rows{"1"});
    // Created after the schedule was added, so only the signal from the deletion is counted.
    QSignalSpy schedulesChanged(&control, &IfSavetideControl::scheduleInfoChanged);

    control.onReceiveDeleteStorageInfo(&storage);

    // The schedule row stays, disabled and with its storage path cleared; only the task's row
    // goes.
    EXPECT_EQ(rows("SELECT enable, storagePath FROM schedule"), Rows{"0|"});
    EXPECT_EQ(rows("SELECT count(*) FROM backup"), Rows{"0"});
    EXPECT_EQ(rows("SELECT reportType FROM report"), Rows{"8"});
    EXPECT_EQ(schedulesChanged.size(), 1);
}

TEST_F(SavetideControl, DeletingAScheduleEndsItsRunningTask) {
    const QString storage = QString::fromStdString(data.path()) + "/T/s";
    addScheduleAndTask(storage);
    // At 9:30 the task starts on this tick. A running task is still listed by the controller but
    // has no row left in the backup table, which the two assertions below use to tell it from a
    // waiting one.
    control.onInternalTimeout();
    QList<BackupInfo> running;
    control.onReceiveGetBackupInfo(&running);
    ASSERT_EQ(running.size(), 1);
    ASSERT_EQ(rows("SELECT count(*) FROM backup"), Rows{"0"});

    ScheduleInfo schedule;
    // The uid is the only field filled in, so the request has nothing else to find the schedule
    // by.
    schedule.uid = scheduleUid;
    control.onReceiveDeleteScheduleInfo(&schedule);

    EXPECT_EQ(rows("SELECT reportType FROM report"), Rows{"7"});
    EXPECT_EQ(rows("SELECT count(*) FROM schedule"), Rows{"0"});
    // The list still holds the task from before, so it ends up empty only if the call replaces its
    // contents.
    control.onReceiveGetBackupInfo(&running);
    EXPECT_TRUE(running.isEmpty());
}

} // namespace
