// The scheduled backup against the recorder emulator: the controller on its own thread generates a task of a
// due schedule, sizes its hours from the recorder's recordings, fetches and unpacks the player package and
// copies each recorded hour into a slice folder; a dropped notify stream, a failed slice and a storage too
// small without recycling end or put back the task. The recorder list of the backup process names the
// recorder through the settings library.
#include <QDir>
#include <QFile>
#include <QSignalSpy>

#include <atomic>

#include "CameraPeriodFiles.h"
#include "IfBackupProcess.h"
#include "IfRecycleProcess.h"
#include "PlayerPackages.h"
#include "SavetideAgainstEmulator.h"
#include "SavetideFiles.h"
#include "WaitUntil.h"
#include "core/DVRConnectManager.h"

namespace savetidetest {
namespace {

using Rows = std::vector<std::string>;
using exporttest::PlayerPackages;
using exporttest::sameBytes;

// Hours and cameras are bit sets: bit 9 is the hour from 09:00 to 10:00, and the value 3 sets bits
// 0 and 1 for the two cameras.
constexpr uint32_t kHourNine = 1u << 9;
constexpr uint32_t kHourTen = 1u << 10;
constexpr uint32_t kHourEleven = 1u << 11;
constexpr uint64_t kCamerasZeroAndOne = 3;

class SavetideEndToEnd : public SavetideAgainstEmulator {
protected:
    // Must give the same path as the two-argument serveHour, or served would ask for a file that
    // was not put there. Camera 1 at kTen gives "/Quor/BU/1/1709546400/DayBlockFile_1.dat".
    std::string hourFile(uint32_t start, int camera) const {
        return "/Quor/BU/" + std::to_string(camera) + "/" + std::to_string(start) + "/DayBlockFile_1.dat";
    }
    // The engine's log lines, for a failure's message.
    std::string engineLog() const {
        std::string text;
        for (const std::string& line :
             savetidefiles::grepLines("FUNC: IfBackupProcess", savetidefiles::logFamilyFiles(data, "Log"))) {
            text += line + "\n";
        }
        return text;
    }
    // Looking at the first entry is enough because running tasks are listed before waiting ones.
    bool sliceRunning() {
        const QList<BackupInfo> all = tasks();
        return !all.isEmpty() && all[0].backupStatus == BACKUP_STATUS_BACKUP;
    }
};

// Three hours are scheduled but only two were recorded, so the hour from 11:00 must be passed over
// without failing the task. This test lets the controller's own ticks do the work.
TEST_F(SavetideEndToEnd, CopiesTheRecordedHoursOfTheDayBeforeWithThePlayer) {
    for (int camera : {0, 1}) {
        serveHour(kNine, camera);
        serveHour(kTen, camera);
    }
    PlayerPackages packages;
    const std::string package = packages.tarfilePackage({{PlayerPackages::Member::File, "Tivreel/Player.txt", "play"}});
    ASSERT_FALSE(package.empty());
    ASSERT_EQ(200, emulator->control("POST", "/emulator/backup-file?path=/Download/Quor/tivreel", package));

    startController(std::chrono::milliseconds(500), std::chrono::milliseconds(200));
    addStorageAndSchedule(kHourNine | kHourTen | kHourEleven, kCamerasZeroAndOne, true, false);

    // The report is written when the task ends. Waiting for it first keeps the comparisons below
    // from reading files that are still being copied.
    ASSERT_TRUE(waitForRows("SELECT dvrName, reportType FROM report", Rows{"Lobby|0"}));
    EXPECT_EQ(rows("SELECT count(*) FROM backup"), Rows{"0"});
    for (int camera : {0, 1}) {
        // The expected bytes are fetched from the emulator, so the test needs no copy of the
        // generated content.
        EXPECT_EQ(exporttest::readFile(sliceFile("20240304090000_20240304100000", camera)),
                  served(hourFile(kNine, camera)));
        EXPECT_EQ(exporttest::readFile(sliceFile("20240304100000_20240304110000", camera)),
                  served(hourFile(kTen, camera)));
    }
    EXPECT_EQ(exporttest::readFile(recorderFile("Tivreel/Player.txt")), "play");
    // entryList sorts by name, so the order is fixed. The exact list also shows that no slice was
    // made for 11:00 and that nothing else was left beside the player's folder.
    const QStringList entries = QDir(QString::fromStdString(recorderFile(""))).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    EXPECT_EQ(entries, (QStringList{"20240304090000_20240304100000", "20240304100000_20240304110000", "Tivreel"}));
}

// The parameter is the schedule's resume flag, which decides whether a broken-off task is reported
// as ended or kept for another run.
class SavetideResume : public SavetideEndToEnd, public ::testing::WithParamInterface<bool> {
protected:
    // Without resume the task ends with the type; with it, its row is back in the database, waiting.
    void expectEndedOrWaiting(int type) {
        if (GetParam()) {
            ASSERT_TRUE(waitForRows("SELECT backupStatus FROM backup", Rows{"1"})) << engineLog();
            EXPECT_EQ(rows("SELECT count(*) FROM report"), Rows{"0"});
        } else {
            ASSERT_TRUE(waitForRows("SELECT reportType FROM report", Rows{std::to_string(type)})) << engineLog();
            EXPECT_EQ(rows("SELECT count(*) FROM backup"), Rows{"0"});
        }
        // The controller's own list must agree with the database: one waiting task with resume,
        // none without.
        EXPECT_EQ(tasks().size(), GetParam() ? 1 : 0);
    }
};

// The slice is brought to a standstill in the middle of a download before the stream is dropped,
// so the failure meets a transfer under way and not one about to start.
TEST_P(SavetideResume, ADroppedNotifyStreamMidSliceReleasesTheTaskOnTheControllersThread) {
    serveHour(kNine, 0, kStalledFile);
    startControllerWithoutTicks();
    // Atomic because the handler runs on whichever thread emits the signal, while the test's
    // thread reads the results.
    std::atomic<int> changes{0};
    std::atomic<bool> changedElsewhere{false};
    QObject::connect(
        control.get(), &IfSavetideControl::backupInfoChanged, control.get(),
        [&changes, &changedElsewhere, this] {
            // The controller is itself the QThread compared with here. The direct connection is
            // essential: a queued one would move the handler to another thread and hide where the
            // change was made. Once set, the flag stays set.
            changedElsewhere = changedElsewhere || QThread::currentThread() != control.get();
            ++changes;
        },
        Qt::DirectConnection);
    addStorageAndSchedule(kHourNine, 1, false, GetParam());
    control->onInternalTimeout();
    // Two waits are needed: a running status alone does not show that the download has opened its
    // connection. The head of the file on disk does.
    ASSERT_TRUE(testsupport::waitUntil([this] { return sliceRunning(); }, std::chrono::seconds(60),
                                       std::chrono::milliseconds(20)));
    ASSERT_TRUE(heldUpFileUnderWay("20240304090000_20240304100000")) << engineLog();

    // The lost notify stream closes the recorder's connections, so the slice fails with a network code.
    ASSERT_EQ(200, emulator->control("POST", "/emulator/drop-notify", ""));

    expectEndedOrWaiting(REPORT_TYPE_DISCONNECT);
    // The task generated, then ended or waiting again.
    EXPECT_TRUE(testsupport::waitUntil([&changes] { return changes >= 2; }));
    EXPECT_FALSE(changedElsewhere);
}

TEST_P(SavetideResume, ASliceFileTheRecorderLacksEndsTheTaskOrPutsItBack) {
    // Gives "LINUX-1709542800-0/LINUX-1709546400-0/", the folder part shared by the period's list
    // and its block list.
    const std::string period = "LINUX-" + std::to_string(kNine) + "-0/LINUX-" + std::to_string(kTen) + "-0/";
    const std::string blockList = "/Quor/BU/B/" + period + "0.m3u8";
    // The lists are built by hand because serveHour would also supply the file. The first names
    // the block list and the second names a slice file that the emulator was never given, so the
    // lookup succeeds up to the last step.
    ASSERT_EQ(200, emulator->control("POST", "/emulator/backup-file?path=/Quor/BU/list/" + period + "0.m3u8",
                                     blockList + "\n"));
    ASSERT_EQ(200, emulator->control("POST", "/emulator/backup-file?path=" + blockList,
                                     "/Quor/BU/0/missing/DayBlockFile_1.dat\n"));
    startControllerWithoutTicks();
    addStorageAndSchedule(kHourNine, 1, false, GetParam());

    control->onInternalTimeout();

    // The connection stays up here, so without resume the report carries another type than after a
    // dropped stream.
    expectEndedOrWaiting(REPORT_TYPE_SUSPEND);
}

INSTANTIATE_TEST_SUITE_P(WithAndWithoutResume, SavetideResume, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Resume" : "NoResume"; });

// An old slice lies in the storage as something recycling could delete. With recycling off, the
// task must end for lack of space and the slice must survive.
TEST_F(SavetideEndToEnd, WithoutRecyclingANeedAboveTheFreeSpaceEndsTheTaskAndDeletesNothing) {
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(recorderFile("20240101000000_20240101010000"))));
    const std::string oldFile = recorderFile("20240101000000_20240101010000/old");
    {
        // The inner scope closes the file, so its 2 MiB are written out before the free space is
        // measured.
        QFile file(QString::fromStdString(oldFile));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(2 * 1048576, 'o'));
    }
    uint32_t freeMB = 0;
    uint32_t totalMB = 0;
    ASSERT_TRUE(IfRecycleProcess().getFreeSpace(storage(), freeMB, totalMB, true));
    // Well above the free space, however the disk's use changes meanwhile, and below its size.
    const uint32_t hourMB = freeMB + (totalMB - freeMB) / 2;
    // The need lies halfway between free and total space: 1000 MB free of 5000 gives 3000. The
    // margin of 100 fails the test on a disk with too little in use, where a small change in free
    // space could make the need fit.
    ASSERT_GT(hourMB, freeMB + 100);
    // Replaces the sizes taken from the recordings, which SetUp had chosen, with one fixed size in
    // MiB.
    ASSERT_EQ(200, emulator->control("POST", "/emulator/backup?size=" + std::to_string(hourMB) + "&unit=1048576", ""));
    startControllerWithoutTicks();
    SettingInfo setting;
    // The current settings are read first so that the update changes recycle and hands the other
    // values back as they were.
    control->onReceiveGetSettingInfo(&setting);
    setting.recycle = false;
    control->onReceiveUpdateSettingInfo(&setting);
    addStorageAndSchedule(kHourNine, 1, false, false);

    control->onInternalTimeout();

    // Read without waiting: the task must already have ended and been reported when
    // onInternalTimeout returns.
    EXPECT_EQ(rows("SELECT reportType FROM report"), Rows{"3"});
    EXPECT_TRUE(QFile::exists(QString::fromStdString(oldFile)));
}

// Uses a backup process directly, with no controller, over the session that SetUp opened.
TEST_F(SavetideAgainstEmulator, TheRecorderListNamesTheRecorderAndItsCameraCount) {
    IfBackupProcess process;
    QList<DeviceInfo> devices;
    process.getDeviceInfo(devices);

    ASSERT_EQ(devices.size(), 1);
    EXPECT_EQ(devices[0].dvrUuid, session.recorder);
    EXPECT_EQ(devices[0].ip, "127.0.0.1");
    EXPECT_EQ(devices[0].name, "Lobby");
    EXPECT_EQ(devices[0].channelCount, 2);
    EXPECT_EQ(process.getDeviceName(session.recorder), "Lobby");
}

// The settings library ends the text within the buffer.
TEST_F(SavetideAgainstEmulator, ANameThatFillsItsBufferIsReadWithinIt) {
    // 40 characters are more than the name can hold; 31 of them are expected back.
    const std::string fullName(40, 'N');
    ASSERT_EQ(200, emulator->control("POST", "/emulator/setting", "1200001/-1/69:" + fullName + "\n"));
    IfBackupProcess process;
    QList<DeviceInfo> devices;
    process.getDeviceInfo(devices);

    ASSERT_EQ(devices.size(), 1);
    EXPECT_EQ(devices[0].name.toStdString(), fullName.substr(0, 31));
}

TEST_F(SavetideAgainstEmulator, WhileTheSettingsServiceIsHeldTheRecorderHasNoNameOrCount) {
    IfBackupProcess process;
    // Holding the service handle while the connect event is handled keeps the process from reading
    // the name and camera count.
    ASSERT_NE(session.manager->getServiceHandle(session.recorder, 4, true), nullptr);
    process.onReceiveDvrConnected(session.recorder);
    // The handle goes back before the list is asked for, so the empty name and zero count show
    // that getDeviceInfo does not fetch them afresh. The recorder itself is still listed.
    session.manager->returnServiceHandle(session.recorder, 4);
    QList<DeviceInfo> devices;
    process.getDeviceInfo(devices);

    ASSERT_EQ(devices.size(), 1);
    EXPECT_TRUE(devices[0].name.isEmpty());
    EXPECT_EQ(devices[0].channelCount, 0);
}

} // namespace
} // namespace savetidetest
