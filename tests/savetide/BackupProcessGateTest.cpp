// The backup process over backup logics whose requests a stand-in of the command gate answers exactly: the
// hours it sizes and copies, the slice folder and request times, empty hours, the end of a task, a busy
// recorder during a slice, and a task back from an interruption whose recorder cannot be asked.
#include <gtest/gtest.h>

#include <QDir>
#include <QSignalSpy>
#include <QTimeZone>

#include <algorithm>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "IfBackupProcess.h"
#include "OwnedManager.h"
#include "ScopedDataFolder.h"
#include "ScopedTimeZone.h"
#include "WaitWithEvents.h"

namespace {

// 2024-03-04 09:00:00 and 10:00:00 read as UTC.
constexpr uint32_t kGateNine = 1709542800;
constexpr uint32_t kGateTen = 1709546400;

// What the stand-in was asked, in order: "size <start>-<end>", "start <start>-<end> <folder>", "stop".
struct GateRecord {
    std::vector<std::string> requests;
    // Size units of the hour that starts at a second; 0 when not listed.
    std::map<uint32_t, uint32_t> sizes;
    // Size requests fail as they do while the recorder cannot be reached.
    bool sizesRefused = false;
};

class GateStandIn : public IfBackup {
public:
    GateStandIn(QObject* parent, GateRecord& record) : IfBackup(parent), record_(record) {}

    int execute(const QUuid&, int, int, int id, intptr_t param1, intptr_t param2) override {
        auto* request = reinterpret_cast<BackupRequest*>(param1);
        const std::string period = id == kOptionStop ? std::string()
                                                     : std::to_string(request->startTime.high) + "-" +
                                                           std::to_string(request->endTime.high);
        if (id == kOptionPeriodSize && record_.sizesRefused) {
            record_.requests.push_back("size refused");
            return KYVCODE_E_NETWORK_DISCONNECT;
        }
        if (id == kOptionPeriodSize) {
            request->size = record_.sizes[request->startTime.high];
            request->progressUnit = 1048576;
            record_.requests.push_back("size " + period);
        } else if (id == kOptionPeriodBackup) {
            record_.requests.push_back("start " + period + " " + reinterpret_cast<const char*>(param2));
        } else if (id == kOptionStop) {
            record_.requests.push_back("stop");
        }
        return KYVCODE_S_OKAY;
    }

private:
    GateRecord& record_;
};

class BackupProcessAtTheGate : public ::testing::Test {
protected:
    BackupProcessAtTheGate() {
        QObject::connect(&process, &IfBackupProcess::completeBackupProcess,
                         [this](BackupInfo*, REPORT_TYPE type) { endedWith.push_back(type); });
        // The controller grants the space.
        QObject::connect(&process, &IfBackupProcess::requestFreeSpace,
                         [](BackupInfo* task) { task->backupStatus = BACKUP_STATUS_SPACE_READY; });
        task.uid = QUuid::createUuid();
        task.dvrUuid = QUuid::createUuid();
        task.executeDay = 1u << 9;
        task.backupDate = QDate(2024, 3, 4);
        task.dayIndex = 1;
        task.storagePath = "/storage";
        task.backupRequest.cameraCount = 1;
        task.backupRequest.cameras = task.cameraList.data();
        waiting.append(&task);
    }

    ~BackupProcessAtTheGate() override { process.stopBackupProcess(); }

    // The task is promoted and driven by one tick.
    void tick() {
        process.promoteBackupProcess(waiting);
        process.runBackupProcesses();
    }
    void sliceCopied() {
        process.onReceiveNotification(task.dvrUuid, IfBackup::kBackupService, KYVCODE_M_BACKUP_COMPLETE, &task,
                                      nullptr);
    }
    void sliceProgress(uintptr_t units) {
        process.onReceiveNotification(task.dvrUuid, IfBackup::kBackupService, KYVCODE_M_BACKUP_PROGRESS,
                                      &task, reinterpret_cast<void*>(units));
    }

    testsupport::ScopedDataFolder data;
    OwnedManager manager;
    GateRecord gate;
    QDateTime now{QDate(2024, 3, 5), QTime(9, 30)};
    IfBackupProcess process{nullptr, [this] { return now; },
                            [this](QObject* parent) { return new GateStandIn(parent, gate); }};
    BackupInfo task;
    QList<BackupInfo*> waiting;
    std::vector<REPORT_TYPE> endedWith;
};

TEST_F(BackupProcessAtTheGate, CopiesTheOneHourWithRecordingsAndMarksTheEmptyOneComplete) {
    task.backupDay[1] = (1u << 9) | (1u << 23);
    gate.sizes[kGateNine] = 5;

    tick();

    const std::string slice = "/storage//20240304090000_20240304100000";
    EXPECT_EQ(gate.requests, (std::vector<std::string>{"size 1709542800-1709546400", "size 1709593200-1709596800",
                                                       "start 1709542800-1709546400 " + slice}));
    EXPECT_EQ(task.backupStatus, BACKUP_STATUS_BACKUP);
    EXPECT_EQ(task.totalBackupSize, 5u * 1048576);
    EXPECT_EQ(task.sliceFolder.toStdString(), slice);

    sliceCopied();

    EXPECT_EQ(gate.requests.size(), 3u);
    EXPECT_EQ(task.completeBackupDay[1], task.backupDay[1]);
    EXPECT_EQ(endedWith, std::vector<REPORT_TYPE>{REPORT_TYPE_OK});
}

TEST_F(BackupProcessAtTheGate, RequestedHoursWithoutRecordingsEndWithoutAskingForSpace) {
    task.backupDay[1] = (1u << 9) | (1u << 10);
    QSignalSpy spaceAsked(&process, &IfBackupProcess::requestFreeSpace);

    tick();

    EXPECT_TRUE(spaceAsked.isEmpty());
    EXPECT_EQ(endedWith, std::vector<REPORT_TYPE>{REPORT_TYPE_NO_VIDEO});
    EXPECT_EQ(gate.requests.size(), 2u);
}

TEST_F(BackupProcessAtTheGate, ABusyRecorderDuringASliceStartsTheSameHourAtTheNextTick) {
    task.backupDay[1] = 1u << 9;
    gate.sizes[kGateNine] = 5;
    tick();
    ASSERT_EQ(task.backupStatus, BACKUP_STATUS_BACKUP);

    process.onReceiveNotification(task.dvrUuid, IfBackup::kBackupService, 1, &task,
                                  reinterpret_cast<void*>(uintptr_t{4004001}));
    EXPECT_EQ(task.backupStatus, BACKUP_STATUS_READY);
    tick();

    const std::string start = "start " + std::to_string(kGateNine) + "-" + std::to_string(kGateTen) +
                              " /storage//20240304090000_20240304100000";
    EXPECT_EQ(gate.requests, (std::vector<std::string>{"size 1709542800-1709546400", start, start}));
    EXPECT_EQ(task.backupStatus, BACKUP_STATUS_BACKUP);
    EXPECT_TRUE(endedWith.empty());
}

struct SliceFolderCase {
    const char* name;
    // The zone the workstation's clock is set to.
    const char* zone;
    QDate date;
    int hour;
    const char* request;
};

void PrintTo(const SliceFolderCase& value, std::ostream* out) {
    *out << value.name;
}

class SliceFolderOfAnHour : public BackupProcessAtTheGate,
                            public ::testing::WithParamInterface<SliceFolderCase> {
private:
    ScopedTimeZone zone_{GetParam().zone};
};

// The folder is named after the recorded hour as the recorder's clock reads it, like the request's times.
TEST_P(SliceFolderOfAnHour, NamesTheHoursStartAndEndAsTheRequestSendsThem) {
    const SliceFolderCase& slice = GetParam();
    task.backupDate = slice.date;
    task.dayIndex = slice.date.dayOfWeek();
    task.backupDay[static_cast<size_t>(task.dayIndex)] = 1u << slice.hour;
    gate.sizes[static_cast<uint32_t>(
        QDateTime(slice.date, QTime(slice.hour, 0), QTimeZone::utc()).toSecsSinceEpoch())] = 5;

    tick();

    ASSERT_EQ(gate.requests.size(), 2u);
    EXPECT_EQ(gate.requests[1], std::string("start ") + slice.request);
    sliceCopied();
    EXPECT_EQ(endedWith, std::vector<REPORT_TYPE>{REPORT_TYPE_OK})
        << "the copied hour is the one marked complete";
}

INSTANTIATE_TEST_SUITE_P(
    Hours, SliceFolderOfAnHour,
    ::testing::Values(SliceFolderCase{"HourTwentyThreeEndsAtMidnightOfTheNextDay", "UTC", QDate(2024, 3, 4),
                                      23, "1709593200-1709596800 /storage//20240304230000_20240305000000"},
                      SliceFolderCase{"TheYearsLastHourEndsInTheNextYear", "UTC", QDate(2024, 12, 31), 23,
                                      "1735686000-1735689600 /storage//20241231230000_20250101000000"},
                      SliceFolderCase{"AnHourTheLocalClockSkips", "Europe/Berlin", QDate(2024, 3, 31), 2,
                                      "1711850400-1711854000 /storage//20240331020000_20240331030000"}),
    [](const auto& info) { return info.param.name; });

// Hours 9 and 10 of 5 and 3 MiB: hour 9 is copied, hour 10 is under way with 2 MiB when the recorder goes.
class InterruptedTaskAtTheGate : public BackupProcessAtTheGate {
protected:
    InterruptedTaskAtTheGate() {
        QObject::connect(&process, &IfBackupProcess::reSavetideInfo,
                         [this](BackupInfo* back) { waiting.append(back); });
        task.resume = true;
        task.backupDay[1] = (1u << 9) | (1u << 10);
        gate.sizes[kGateNine] = 5;
        gate.sizes[kGateTen] = 3;
    }

    void interruptDuringHourTen() {
        tick();
        sliceCopied();
        sliceProgress(2);
        ASSERT_EQ(task.backupStatus, BACKUP_STATUS_BACKUP);
        process.onReceiveDvrDisconnected(task.dvrUuid);
        ASSERT_EQ(waiting, QList<BackupInfo*>{&task});
    }

    // Size, MiB done with the running slice, and the status, as the task table reads them.
    void expectCopiedSoFar(int status) {
        EXPECT_EQ(task.totalBackupSize, 8u * 1048576);
        EXPECT_EQ(task.completeBackupSize, 5u);
        EXPECT_EQ(task.sliceProgress, 2u);
        EXPECT_EQ(task.backupStatus, status);
    }
};

TEST_F(InterruptedTaskAtTheGate, KeepsWhatItCopiedWhileItsRecorderCannotBeAskedAndGoesOnOnceItCan) {
    interruptDuringHourTen();
    expectCopiedSoFar(BACKUP_STATUS_WAITING);

    gate.sizesRefused = true;
    tick();
    expectCopiedSoFar(BACKUP_STATUS_CALCULATING);
    EXPECT_EQ(gate.requests.back(), "size refused");

    gate.sizesRefused = false;
    tick();
    EXPECT_EQ(gate.requests.back(), "start 1709546400-1709550000 /storage//20240304100000_20240304110000");
    EXPECT_EQ(task.completeBackupSize, 5u);
    EXPECT_EQ(task.sliceProgress, 0u);
    sliceCopied();
    EXPECT_EQ(endedWith, std::vector<REPORT_TYPE>{REPORT_TYPE_OK});
}

TEST_F(InterruptedTaskAtTheGate, ATaskThatNeverResumesIsReportedWithWhatItCopied) {
    interruptDuringHourTen();
    gate.sizesRefused = true;
    tick();
    process.onReceiveDvrDisconnected(task.dvrUuid);

    now = now.addDays(7);
    tick();

    EXPECT_EQ(endedWith, std::vector<REPORT_TYPE>{REPORT_TYPE_DELETED_LONG_TERM});
    EXPECT_EQ(task.totalBackupSize, 8u * 1048576);
    EXPECT_EQ(task.completeBackupSize, 5u);
}

// A task back from an interruption during hour 10, with or without the player package it copied first: the
// percent the engine reports and what the task table reads never fall, while it waits, when it is resumed and
// as its slice goes on with the files it had begun (the recorder then reports only what it copies now).
class ResumedTaskPercent : public InterruptedTaskAtTheGate, public ::testing::WithParamInterface<bool> {
protected:
    ResumedTaskPercent() {
        QObject::connect(&process, &IfBackupProcess::updateBackupProgress,
                         [this](QUuid, uint percent) { reported.push_back(percent); });
        task.storagePath = QString::fromStdString(data.path());
        task.downloadPlayer = GetParam();
    }

    // The first run: the player package when wanted (unpacked into the recorder's folder), hour 9 and 2 MiB of
    // hour 10.
    void runUntilTheRecorderGoes() {
        tick();
        if (task.downloadPlayer) {
            ASSERT_EQ(task.backupStatus, BACKUP_STATUS_DOWNLOAD_PLAYER);
            ASSERT_TRUE(QDir(task.recorderFolder).mkpath(QStringLiteral("Tivreel")));
            sliceProgress(40);
            emit task.backup->completeBackup(true);
            ASSERT_TRUE(testsupport::waitWithEvents([&] { return task.backupStatus == BACKUP_STATUS_READY; }));
            tick();
        }
        ASSERT_EQ(task.backupStatus, BACKUP_STATUS_BACKUP);
        sliceProgress(5);
        sliceCopied();
        sliceProgress(2);
        process.onReceiveDvrDisconnected(task.dvrUuid);
        ASSERT_EQ(waiting, QList<BackupInfo*>{&task});
    }

    std::vector<uint> reported;
};

TEST_P(ResumedTaskPercent, NeverFallsAndCountsWhatTheSliceCopiedBefore) {
    ASSERT_NO_FATAL_FAILURE(runUntilTheRecorderGoes());
    // 8 MiB of recordings and the package's 64 MiB when it was copied.
    const uint64_t units = task.downloadPlayer ? 72 : 8;
    const uint64_t beforeTheStop = units - 1;
    EXPECT_EQ(task.copiedUnits(), beforeTheStop);

    tick();
    ASSERT_EQ(gate.requests.back(), "start 1709546400-1709550000 " +
                                        task.recorderFolder.toStdString() + "/20240304100000_20240304110000");
    EXPECT_EQ(task.totalBackupSize, units * 1048576);
    EXPECT_EQ(task.copiedUnits(), beforeTheStop) << "the resumed task lost what it had copied";

    sliceProgress(1);
    ASSERT_FALSE(reported.empty());
    EXPECT_EQ(reported.back(), 100u);
    EXPECT_TRUE(std::is_sorted(reported.begin(), reported.end())) << ::testing::PrintToString(reported);
    sliceCopied();
    EXPECT_EQ(endedWith, std::vector<REPORT_TYPE>{REPORT_TYPE_OK});
}

INSTANTIATE_TEST_SUITE_P(Player, ResumedTaskPercent, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "WithThePlayer" : "WithoutThePlayer"; });

// The task table is rebuilt when a slice starts in a tick of its own and when a busy recorder stops one; the
// next slice of a running task and its end are not announced.
TEST_F(BackupProcessAtTheGate, ASliceThatStartsOrStopsWithoutEndingIsAnnounced) {
    task.backupDay[1] = (1u << 9) | (1u << 10);
    gate.sizes[kGateNine] = 5;
    gate.sizes[kGateTen] = 3;
    QSignalSpy changes(&process, &IfBackupProcess::backupStatusChanged);

    tick();
    ASSERT_EQ(changes.size(), 1);
    EXPECT_EQ(changes[0][0].toUuid(), task.uid);

    process.onReceiveNotification(task.dvrUuid, IfBackup::kBackupService, 1, &task,
                                  reinterpret_cast<void*>(uintptr_t{4004001}));
    EXPECT_EQ(changes.size(), 2);
    tick();
    EXPECT_EQ(changes.size(), 3);

    sliceCopied();
    sliceCopied();
    EXPECT_EQ(endedWith, std::vector<REPORT_TYPE>{REPORT_TYPE_OK});
    EXPECT_EQ(changes.size(), 3);
}

} // namespace
