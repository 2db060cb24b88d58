// The backup logic through the connection manager against the recorder emulator: the period's size, the
// period backup, the player package, refusals without a recorder, the recorder list and the camera list of
// the live-view camera tree.
#include <gtest/gtest.h>

#include <QMutex>
#include <QStandardItemModel>
#include <QTreeView>

#include <string>
#include <vector>

#include "BackupAgainstEmulator.h"
#include "CameraPeriodFiles.h"
#include "PlayerPackages.h"
#include "ThreeRecorders.h"
#include "interface/shell/UiGlobalHolder.h"
#include "preview_playback/PreviewCameraTreeNames.h"

namespace exporttest {
namespace {

using Signals = std::vector<std::string>;

// Gives the base fixture's request the hour that the emulator's files are served for, so the size
// query and the backup ask for the same period.
class BackupLogic : public BackupAgainstEmulator {
protected:
    void SetUp() override {
        BackupAgainstEmulator::SetUp();
        request.startTime = {KYV_TIME_LINUX, kHourStart, 0};
        request.endTime = {KYV_TIME_LINUX, kHourEnd, 0};
    }

    // Camera c's hour names one block list holding its files.
    void serveCamera(int camera, const std::vector<std::string>& files) {
        serveCameraPeriod(emulator, kHourStart, kHourEnd, camera, files, 300000);
    }
};

TEST_F(BackupLogic, TheSizeQueryLeavesTheRecordersAnswerInTheRequest) {
    ASSERT_EQ(200, emulator.control("POST", "/emulator/backup?size=4321&unit=1048576", ""));
    EXPECT_TRUE(backup->getBackupSize(a.dvrId, &request));
    EXPECT_EQ(request.size, 4321u);
    EXPECT_EQ(request.progressUnit, 1048576u);
    // The size query also makes its recorder the current device, which startPeriodBackup() relies
    // on because it is given no recorder of its own.
    EXPECT_EQ(backup->currentDevice(), a.dvrId);
    EXPECT_TRUE(signalsSeen().empty());
}

TEST_F(BackupLogic, APeriodBackupBringsTheFilesAndEndsWithTheRequestsUserPointer) {
    serveCamera(0, {"/Quor/BU/0/x/DayBlockFile_1.dat", "/Quor/BU/0/x/IndexBlockFile_1.idx"});
    serveCamera(1, {"/Quor/BU/1/x/DayBlockFile_2.dat"});
    // Has to come before the start: without it there is no current device and the start is refused
    // with receiveError(1,0).
    ASSERT_TRUE(backup->getBackupSize(a.dvrId, &request));
    const std::string folder = scratch.file("a");
    ASSERT_TRUE(backup->startPeriodBackup(&request, QString::fromStdString(folder)));
    // A successful start only means that the backup is running; the files can be compared once the
    // completion has come.
    ASSERT_TRUE(backupEvents.waitFor(KYVCODE_M_BACKUP_COMPLETE));

    // Each file lands in a folder named after its camera and loses its extension:
    // /Quor/BU/0/x/DayBlockFile_1.dat becomes 0/DayBlockFile_1.
    EXPECT_EQ(readFile(folder + "/0/DayBlockFile_1"), served("/Quor/BU/0/x/DayBlockFile_1.dat"));
    EXPECT_EQ(readFile(folder + "/0/IndexBlockFile_1"), served("/Quor/BU/0/x/IndexBlockFile_1.idx"));
    EXPECT_EQ(readFile(folder + "/1/DayBlockFile_2"), served("/Quor/BU/1/x/DayBlockFile_2.dat"));
    // 4130006 carries a file's path instead.
    for (const BackupEvent& event : backupEvents.events()) {
        if (event.code == KYVCODE_M_BACKUP_COMPLETE || event.code == KYVCODE_M_BACKUP_PROGRESS) {
            EXPECT_EQ(event.data, &marker) << event.code;
        }
    }
    EXPECT_TRUE(signalsSeen().empty());
}

// Follows the player package from the recorder's answer to the unpacked files, including one in a
// subfolder, and checks that the downloaded archive does not stay in the backup folder.
TEST_F(BackupLogic, ThePlayerPackageIsUnpackedByteForByteAndThenRemoved) {
    PlayerPackages packages;
    const std::string package = packages.tarPackage();
    ASSERT_FALSE(package.empty());
    servePlayerPackage(package);
    const std::string folder = scratch.file("p");
    downloadAndUnpack(QString::fromStdString(folder));

    EXPECT_TRUE(sameBytes(folder + "/player/a.txt", packages.source("player/a.txt")));
    EXPECT_TRUE(sameBytes(folder + "/player/sub/b.bin", packages.source("player/sub/b.bin")));
    EXPECT_FALSE(existsOrLinks(folder + "/Tivreel.tar.gz"));
    EXPECT_EQ(signalsSeen(), (Signals{"completeBackup(true)", "updateProgress(0)"}));
    // Guards the back() below, which is undefined on an empty list.
    ASSERT_FALSE(backupEvents.events().empty());
    EXPECT_EQ(backupEvents.events().back().data, &marker);
}

// Three ways to have no recorder: no size query before the start, a null id, and an id the manager
// does not know. Each must return false and report the same error, with no request reaching the
// emulator and no target folder made.
TEST_F(BackupLogic, WithoutAKnownRecorderNothingIsAskedAndTheRefusalIsReported) {
    EXPECT_FALSE(backup->startPeriodBackup(&request, QString::fromStdString(scratch.file("a"))));
    EXPECT_FALSE(backup->downloadPlayer(&request, QString::fromStdString(scratch.file("p")), QUuid()));
    EXPECT_FALSE(backup->getBackupSize(QUuid::createUuid(), &request));
    EXPECT_EQ(signalsSeen(), (Signals{"receiveError(1,0)", "receiveError(1,0)", "receiveError(1,0)"}));
    EXPECT_EQ(backupRequests(), 0);
    EXPECT_FALSE(existsOrLinks(scratch.file("a")));
}

TEST_F(BackupLogic, ABusyBackupServiceIsNotWaitedFor) {
    ASSERT_EQ(200, emulator.control("POST", "/emulator/backup?size=1&unit=1", ""));
    // The test takes the service handle and keeps it, so the query finds the service busy and has
    // to refuse at once instead of waiting.
    ASSERT_NE(manager->getServiceHandle(a.dvrId, IfBackup::kBackupService, true), nullptr);
    EXPECT_FALSE(backup->getBackupSize(a.dvrId, &request));
    manager->returnServiceHandle(a.dvrId, IfBackup::kBackupService);
    EXPECT_EQ(signalsSeen(), (Signals{"receiveError(1,0)"}));
    EXPECT_EQ(backupRequests(), 0);
    // With the handle returned the same query succeeds, which shows that the refusal left nothing
    // locked.
    EXPECT_TRUE(backup->getBackupSize(a.dvrId, &request));
}

// The flag is passed on together with the current device, so it is announced only while there is
// one. Of the three calls, the first comes before a device is known and the last after
// clearDevice(), leaving the single entry from the middle call.
TEST_F(BackupLogic, TheCheckFlagNamesTheDeviceOnceThereIsOne) {
    std::vector<std::pair<QUuid, bool>> asked;
    QObject::connect(backup.get(), &IfBackup::setDeviceCheckFlag,
                     [&asked](QUuid recorder, bool canCheck) { asked.emplace_back(recorder, canCheck); });
    backup->setCheckFlag(false);
    EXPECT_TRUE(asked.empty());
    ASSERT_EQ(200, emulator.control("POST", "/emulator/backup?size=1&unit=1", ""));
    ASSERT_TRUE(backup->getBackupSize(a.dvrId, &request));
    backup->setCheckFlag(false);
    backup->clearDevice();
    backup->setCheckFlag(true);
    EXPECT_EQ(asked, (std::vector<std::pair<QUuid, bool>>{{a.dvrId, false}}));
}

class BackupDeviceList : public ThreeRecorders {};

TEST_F(BackupDeviceList, NamesTheRecordersInTheManagersOrderWithTheirAddresses) {
    IfBackup backup;
    // Starts with a stale entry, so a count of 3 shows that the list is replaced and not appended
    // to.
    QList<DeviceInfo> list{DeviceInfo{QUuid::createUuid(), "old", 5, 9, "x"}};
    backup.getDeviceList(&list);
    ASSERT_EQ(list.size(), 3);
    for (int index = 0; index < 3; ++index) {
        SCOPED_TRACE(index);
        EXPECT_EQ(list[index].dvrUuid, uuids()[index]);
        EXPECT_EQ(list[index].name, QString("DVR %1").arg(index + 1));
        EXPECT_EQ(list[index].reserved, 0);
        EXPECT_EQ(list[index].channelCount, 0);
        EXPECT_EQ(list[index].ip, QString::fromStdString(recorders[index].ip));
    }
}

// A camera tree of two recorder rows as the live view's model answers the count and id roles.
class BackupCameraList : public managertest::ManagerFixture {
protected:
    void SetUp() override {
        ASSERT_NE(start(), nullptr);
        addRecorder({1, 2});
        addRecorder({4, -1, 6});
        view.setModel(&model);
        // The global holder keeps plain pointers to these members, which is why TearDown() has to
        // take them out again before the fixture is destroyed.
        UiGlobalHolder::getInstance()->setCameraTreeMutex(&treeMutex);
        UiGlobalHolder::getInstance()->setCameraTreeView(&view);
    }
    void TearDown() override {
        UiGlobalHolder::getInstance()->setCameraTreeView(nullptr);
        UiGlobalHolder::getInstance()->setCameraTreeMutex(nullptr);
        ManagerFixture::TearDown();
    }

    // The count role covers every id given, including -1 for a camera without an id: {4, -1, 6}
    // announces three cameras and gets three rows.
    void addRecorder(const std::vector<int>& cameraIds) {
        auto* recorder = new QStandardItem(QString("DVR %1").arg(model.rowCount() + 1));
        recorder->setData(static_cast<int>(cameraIds.size()), cameratree::kCameraCountRole);
        for (int id : cameraIds) {
            auto* camera = new QStandardItem(QString("Camera %1").arg(id));
            camera->setData(id, cameratree::kCameraIdRole);
            recorder->appendRow(camera);
        }
        model.appendRow(recorder);
    }

    QMutex treeMutex;
    QStandardItemModel model;
    QTreeView view;
};

TEST_F(BackupCameraList, SkipsCamerasWithoutAnIdAndGivesTheTreesLockBack) {
    IfBackup backup;
    QList<int> cameras{99};
    // Row 1 holds 4, -1 and 6; the -1 is skipped without ending the walk, and the 99 already in
    // the list is cleared.
    backup.getCameraList(1, &cameras);
    EXPECT_EQ(cameras, (QList<int>{4, 6}));
    backup.getCameraList(0, &cameras);
    EXPECT_EQ(cameras, (QList<int>{1, 2}));
    // A plain QMutex cannot be locked twice even by the same thread, so tryLock() succeeds only if
    // getCameraList() has released it.
    EXPECT_TRUE(treeMutex.tryLock());
    treeMutex.unlock();
}

TEST_F(BackupCameraList, ARowOutsideTheTreeOrACountBeyondItsRowsGivesNoMore) {
    IfBackup backup;
    QList<int> cameras{99};
    // The tree has rows 0 and 1, so row 2 is the first one outside; the list must still be
    // emptied.
    backup.getCameraList(2, &cameras);
    EXPECT_TRUE(cameras.isEmpty());
    // Announces five cameras where two rows exist; the walk must stop at the real rows and give 1
    // and 2.
    model.item(0)->setData(5, cameratree::kCameraCountRole);
    backup.getCameraList(0, &cameras);
    EXPECT_EQ(cameras, (QList<int>{1, 2}));
    // With no tree view set there is nothing to read, and the ids of the call before must not
    // remain in the list.
    UiGlobalHolder::getInstance()->setCameraTreeView(nullptr);
    backup.getCameraList(0, &cameras);
    EXPECT_TRUE(cameras.isEmpty());
}

} // namespace
} // namespace exporttest
