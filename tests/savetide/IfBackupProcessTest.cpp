// The backup process's own decisions on tasks the test builds: which waiting task starts, the time checks,
// progress, errors from the recorder, and events for tasks that have ended. The connection manager knows no
// recorder here, so every request to a recorder fails.
#include <gtest/gtest.h>

#include <QSignalSpy>

#include <memory>
#include <vector>

#include "IfBackupProcess.h"
#include "ScopedDataFolder.h"
#include "OwnedManager.h"

namespace {

using testsupport::ScopedDataFolder;

// Sent with the units done of the running slice as its value.
constexpr KyvCode kProgressEvent = 4130004;
// Stands for an error without special handling: it interrupts the task and is kept as its response
// code.
constexpr KyvCode kOtherError = 4130099;

// A notification's last argument is a pointer that carries a plain number here, so it must never
// be dereferenced.
void* asValue(uintptr_t number) {
    return reinterpret_cast<void*>(number);
}

class BackupProcess : public ::testing::Test {
protected:
    BackupProcess() {
        // Only the task's address is stored, so an entry can still be compared after the task
        // itself is freed.
        QObject::connect(&process, &IfBackupProcess::completeBackupProcess,
                         [this](BackupInfo* task, REPORT_TYPE type) { ended.emplace_back(task, type); });
        QObject::connect(&process, &IfBackupProcess::reSavetideInfo,
                         [this](BackupInfo* task) { waitingAgain.push_back(task); });
        // The waiting list belongs to the test, so a task that the process announces as removed is
        // taken out here.
        QObject::connect(&process, &IfBackupProcess::removedBackupInfo,
                         [this](BackupInfo* task) { waiting.removeOne(task); });
    }

    // Stopping can emit signals whose handlers write to the lists below, and it touches running
    // tasks. It has to happen here, before the members are destroyed, because tasks and lists go
    // before the process does.
    ~BackupProcess() override { process.stopBackupProcess(); }

    // A new waiting task of type 1 that may run from 9:00 to 10:59, of the given recorder.
    BackupInfo* addTask(const QUuid& recorder) {
        // Held by pointer so that a task's address stays the same while the vector grows; the
        // process and the lists refer to tasks by address.
        auto task = std::make_unique<BackupInfo>();
        task->uid = QUuid::createUuid();
        task->dvrUuid = recorder;
        // One bit for each hour of the day: 9 and 10 are allowed, so the fixture's 9:30 is inside
        // and 11:00 is outside.
        task->executeDay = (1u << 9) | (1u << 10);
        task->backupDate = QDate(2024, 3, 4);
        // 4 March 2024 is a Monday, day 1 in Qt's numbering, so the requested hour 9 goes into
        // entry 1.
        task->dayIndex = 1;
        task->backupDay[1] = 1u << 9;
        task->storagePath = "/nowhere";
        tasks.push_back(std::move(task));
        waiting.append(tasks.back().get());
        return tasks.back().get();
    }

    ScopedDataFolder data;
    OwnedManager manager;
    // The process reads its clock through the lambda below, so a test moves time by changing this
    // member. It is declared before the process and so outlives it.
    QDateTime now{QDate(2024, 3, 5), QTime(9, 30)};
    IfBackupProcess process{nullptr, [this] { return now; }};
    std::vector<std::unique_ptr<BackupInfo>> tasks;
    QList<BackupInfo*> waiting;
    std::vector<std::pair<BackupInfo*, REPORT_TYPE>> ended;
    std::vector<BackupInfo*> waitingAgain;
};

TEST_F(BackupProcess, AtMostThreeRunAndNeverTwoOnOneRecorder) {
    const QUuid busy = QUuid::createUuid();
    BackupInfo* first = addTask(busy);
    BackupInfo* sameRecorder = addTask(busy);
    addTask(QUuid::createUuid());
    addTask(QUuid::createUuid());
    BackupInfo* fourth = addTask(QUuid::createUuid());

    // The first, third and fourth tasks added take the three places. The second shares a recorder
    // with the first, and the last finds no place left.
    EXPECT_TRUE(process.promoteBackupProcess(waiting));

    EXPECT_EQ(first->backupStatus, BACKUP_STATUS_CALCULATING);
    EXPECT_EQ(first->recorderFolder, "/nowhere/");
    EXPECT_EQ(first->backupRequest.userData, first);
    // A task held back by its busy recorder is marked as waiting, while one that only lacks a free
    // place keeps its initial status.
    EXPECT_EQ(sameRecorder->backupStatus, BACKUP_STATUS_WAITING);
    EXPECT_EQ(fourth->backupStatus, BACKUP_STATUS_NONE);
    EXPECT_EQ(waiting, (QList<BackupInfo*>{sameRecorder, fourth}));
    QList<BackupInfo> running;
    process.getBackupInfo(running);
    ASSERT_EQ(running.size(), 3);
    // Each running task needs a backup logic of its own; the three comparisons cover every pair.
    EXPECT_NE(running[0].backup, running[1].backup);
    EXPECT_NE(running[1].backup, running[2].backup);
    EXPECT_NE(running[0].backup, running[2].backup);
}

TEST_F(BackupProcess, TaskOfAnotherScheduleTypeIsNotPromoted) {
    BackupInfo* other = addTask(QUuid::createUuid());
    // Everything else would let the task start, as its recorder is free and 9:30 is within its
    // hours, so the type alone holds it back.
    other->scheduleType = ScheduleInfo::kPreviousDay + 1;

    EXPECT_FALSE(process.promoteBackupProcess(waiting));

    EXPECT_EQ(waiting.size(), 1);
    EXPECT_EQ(other->backupStatus, BACKUP_STATUS_NONE);
}

TEST_F(BackupProcess, TaskStartedSevenDaysAgoExpires) {
    BackupInfo* task = addTask(QUuid::createUuid());
    // From 27 February 9:00 to 5 March 9:30 is seven days and half an hour, as 2024 has a 29
    // February.
    task->executeStartDateTime = QDateTime(QDate(2024, 2, 27), QTime(9, 0));

    // False means that no task was started, even though one was ended by this call.
    EXPECT_FALSE(process.promoteBackupProcess(waiting));

    EXPECT_TRUE(waiting.isEmpty());
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_EQ(ended[0], std::make_pair(task, REPORT_TYPE_DELETED_LONG_TERM));
    EXPECT_EQ(task->executeEndDateTime, now);
}

TEST_F(BackupProcess, WaitingTaskOutsideItsHoursWaits) {
    now.setTime(QTime(11, 0));
    BackupInfo* task = addTask(QUuid::createUuid());

    EXPECT_FALSE(process.promoteBackupProcess(waiting));

    EXPECT_EQ(waiting.size(), 1);
    EXPECT_TRUE(ended.empty());
    EXPECT_EQ(task->backupStatus, BACKUP_STATUS_NONE);
}

// The parameter is the task's resume flag, so each test runs once with it and once without.
class BackupProcessResume : public BackupProcess, public ::testing::WithParamInterface<bool> {
protected:
    // A running task of its own recorder in the given status.
    BackupInfo* runningTask(int status) {
        BackupInfo* task = addTask(QUuid::createUuid());
        task->resume = GetParam();
        // Promotion makes the task a running one and sets its status to calculating. The wanted
        // status is written afterwards, since no recorder is there to bring the task that far.
        EXPECT_TRUE(process.promoteBackupProcess(waiting));
        task->backupStatus = status;
        return task;
    }

    // With resume the task waits again; without it ends with the type.
    void expectInterrupted(BackupInfo* task, REPORT_TYPE type) {
        // The status is the same either way; only the signal tells whether the task goes back to
        // the queue or ends.
        EXPECT_EQ(task->backupStatus, BACKUP_STATUS_WAITING);
        if (GetParam()) {
            EXPECT_EQ(waitingAgain, std::vector<BackupInfo*>{task});
            EXPECT_TRUE(ended.empty());
        } else {
            EXPECT_TRUE(waitingAgain.empty());
            ASSERT_EQ(ended.size(), 1u);
            EXPECT_EQ(ended[0], std::make_pair(task, type));
        }
        // In both cases the task must also have given up its running place.
        QList<BackupInfo> running;
        process.getBackupInfo(running);
        EXPECT_TRUE(running.isEmpty());
    }
};

TEST_P(BackupProcessResume, ExecutionHoursOver) {
    BackupInfo* task = runningTask(BACKUP_STATUS_READY);
    now.setTime(QTime(11, 0));

    process.runBackupProcesses();

    expectInterrupted(task, REPORT_TYPE_DELETED_OUT_OF_TIME);
}

TEST_P(BackupProcessResume, ErrorFromTheRecorder) {
    BackupInfo* task = runningTask(BACKUP_STATUS_BACKUP);

    process.onReceiveNotification(task->dvrUuid, IfBackup::kBackupService, kOtherError, task, asValue(7));

    expectInterrupted(task, REPORT_TYPE_SUSPEND);
    // The event's code and its value are kept apart: the code as the response, the 7 as the error.
    EXPECT_EQ(task->responseCode, static_cast<uint32_t>(kOtherError));
    EXPECT_EQ(task->errorCode, 7u);
}

TEST_P(BackupProcessResume, SliceAbortedForALostConnectionEndsAsADisconnect) {
    BackupInfo* task = runningTask(BACKUP_STATUS_BACKUP);

    // The abort's value carries the reason. A lost connection is reported as a disconnect, whereas
    // the general error above ends as a suspension.
    process.onReceiveNotification(task->dvrUuid, IfBackup::kBackupService, KYVCODE_M_BACKUP_ABORT, task,
                                  asValue(KYVCODE_E_NETWORK_DISCONNECT));

    expectInterrupted(task, REPORT_TYPE_DISCONNECT);
}

TEST_P(BackupProcessResume, RecorderDisconnects) {
    BackupInfo* task = runningTask(BACKUP_STATUS_BACKUP);
    QSignalSpy relayed(&process, &IfBackupProcess::receiveDvrDisconnected);

    process.onReceiveDvrDisconnected(task->dvrUuid);

    expectInterrupted(task, REPORT_TYPE_DISCONNECT);
    // The disconnect is passed on exactly once, whether or not the task resumes.
    EXPECT_EQ(relayed.size(), 1);
}

TEST_P(BackupProcessResume, ProcessStops) {
    BackupInfo* task = runningTask(BACKUP_STATUS_BACKUP);

    // The fixture's destructor stops the process a second time, so stopping must also work when
    // nothing is running.
    process.stopBackupProcess();

    expectInterrupted(task, REPORT_TYPE_SUSPEND);
}

TEST_P(BackupProcessResume, SizingFailsForFiveMinutes) {
    BackupInfo* task = runningTask(BACKUP_STATUS_CALCULATING);

    // The sizing request fails because the manager knows no recorder. A first failure leaves the
    // task in place to be tried again.
    process.runBackupProcesses();
    EXPECT_EQ(task->backupStatus, BACKUP_STATUS_CALCULATING);
    EXPECT_TRUE(ended.empty());
    EXPECT_TRUE(waitingAgain.empty());

    // One second past five minutes. The clock then reads 9:35:01, still within the task's hours,
    // so the end cannot come from the time check.
    now = now.addSecs(301);
    process.runBackupProcesses();
    expectInterrupted(task, REPORT_TYPE_CONNECTION_FAILED);
}

INSTANTIATE_TEST_SUITE_P(WithAndWithoutResume, BackupProcessResume, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Resume" : "NoResume"; });

TEST_F(BackupProcess, RecorderBusyPutsTheSliceBackToReady) {
    BackupInfo* task = addTask(QUuid::createUuid());
    ASSERT_TRUE(process.promoteBackupProcess(waiting));
    task->backupStatus = BACKUP_STATUS_BACKUP;

    // Unlike other errors, this pair of code and value neither ends the task nor sends it back to
    // the queue: it keeps its running place and only the slice has to be started again.
    process.onReceiveNotification(task->dvrUuid, IfBackup::kBackupService, 1, task, asValue(4004001));

    EXPECT_EQ(task->backupStatus, BACKUP_STATUS_READY);
    EXPECT_TRUE(ended.empty());
}

struct ProgressCase {
    const char* name;
    // The total is in bytes, while complete and slice count units of the given size.
    uint64_t totalBytes;
    uint32_t unit;
    uint32_t complete;
    uintptr_t slice;
    uint percent;
};

// GoogleTest finds this overload by argument lookup and prints the case's name instead of its raw
// bytes.
void PrintTo(const ProgressCase& value, std::ostream* out) {
    *out << value.name;
}

class BackupProcessProgress : public BackupProcess, public ::testing::WithParamInterface<ProgressCase> {};

TEST_P(BackupProcessProgress, ReportsPercentOfTheTotal) {
    BackupInfo* task = addTask(QUuid::createUuid());
    ASSERT_TRUE(process.promoteBackupProcess(waiting));
    task->backupStatus = BACKUP_STATUS_BACKUP;
    task->totalBackupSize = GetParam().totalBytes;
    task->backupRequest.progressUnit = GetParam().unit;
    task->completeBackupSize = GetParam().complete;
    QSignalSpy progress(&process, &IfBackupProcess::updateBackupProgress);

    process.onReceiveNotification(task->dvrUuid, IfBackup::kBackupService, kProgressEvent, task,
                                  asValue(GetParam().slice));

    ASSERT_EQ(progress.size(), 1);
    EXPECT_EQ(progress[0][0].toUuid(), task->uid);
    EXPECT_EQ(progress[0][1].toUInt(), GetParam().percent);
}

// The first case is 3 + 2 of 10 units, so 50 percent. In the second a unit of 0 is taken as 1 MiB,
// giving 1 + 1 of 4. In the third 1000 bytes hold no whole unit, and the result must be 0 without
// a division by zero.
INSTANTIATE_TEST_SUITE_P(
    Progress, BackupProcessProgress,
    ::testing::Values(ProgressCase{"TenUnitsThreeDoneTwoRunning", 10 * 1048576ull, 1048576, 3, 2, 50},
                      ProgressCase{"UnitZeroCountsAsOneMegabyte", 4 * 1048576ull, 0, 1, 1, 50},
                      ProgressCase{"TotalBelowOneUnit", 1000, 1048576, 0, 5, 0}),
    [](const auto& info) { return info.param.name; });

TEST_F(BackupProcess, EventOfAnEndedTaskIsIgnored) {
    BackupInfo* task = addTask(QUuid::createUuid());
    task->scheduleUid = QUuid::createUuid();
    ASSERT_TRUE(process.promoteBackupProcess(waiting));
    process.removeScheduleTasks(task->scheduleUid);
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_EQ(ended[0].second, REPORT_TYPE_DELETED_BY_SCHEDULE);
    // Copied now because the task is freed on the next line.
    const QUuid recorder = task->dvrUuid;
    // From here the recorded address points at freed memory. The process may compare it with its
    // running tasks but must not read through it, which is why both a progress event and an error
    // are sent.
    tasks.clear();
    QSignalSpy progress(&process, &IfBackupProcess::updateBackupProgress);

    process.onReceiveNotification(recorder, IfBackup::kBackupService, kProgressEvent, ended[0].first, asValue(1));
    process.onReceiveNotification(recorder, IfBackup::kBackupService, kOtherError, ended[0].first, asValue(1));

    EXPECT_TRUE(progress.isEmpty());
    EXPECT_EQ(ended.size(), 1u);
}

} // namespace
