// The backup process over backup logics whose requests a stand-in of the command gate answers exactly: the
// hours it sizes and copies, the slice folder and request times, empty hours, the end of a task, and a
// busy recorder during a slice.
#include <gtest/gtest.h>

#include <QSignalSpy>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "IfBackupProcess.h"
#include "OwnedManager.h"
#include "ScopedDataFolder.h"

namespace {

// 2024-03-04 09:00:00 and 10:00:00 read as UTC.
constexpr uint32_t kGateNine = 1709542800;
constexpr uint32_t kGateTen = 1709546400;

// What the stand-in was asked, in order: "size <start>-<end>", "start <start>-<end> <folder>", "stop".
struct GateRecord {
    std::vector<std::string> requests;
    // Size units of the hour that starts at a second; 0 when not listed.
    std::map<uint32_t, uint32_t> sizes;
};

class GateStandIn : public IfBackup {
public:
    GateStandIn(QObject* parent, GateRecord& record) : IfBackup(parent), record_(record) {}

    int execute(const QUuid&, int, int, int id, intptr_t param1, intptr_t param2) override {
        auto* request = reinterpret_cast<BackupRequest*>(param1);
        const std::string period = id == kOptionStop ? std::string()
                                                     : std::to_string(request->startTime.high) + "-" +
                                                           std::to_string(request->endTime.high);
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

    testsupport::ScopedDataFolder data;
    OwnedManager manager;
    GateRecord gate;
    IfBackupProcess process{nullptr, [] { return QDateTime(QDate(2024, 3, 5), QTime(9, 30)); },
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

} // namespace
