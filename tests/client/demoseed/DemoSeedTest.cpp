// The demo's seeds: demo-seed run as a program into a scratch data folder, its files read back by the client's
// own stores, and the recorder emulator started with the demo's settings store, connected through the real
// connection manager and read by the live view's camera tree as the demo's program reads it.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "RecorderEmulatorProcess.h"
#include "ScopedDataFolder.h"
#include "WaitUntil.h"
#include "core/CmsInfo.h"
#include "core/DVRConnectManager.h"
#include "core/RecorderStore.h"
#include "interface/preview_playback/common/IfPreviewCameraTree.h"
#include "interface/preview_playback/common/IfViewPageSettingManager.h"
#include "interface/setup/user/CmsUserStore.h"

namespace {

// The number of cameras that demo-seed places when it gets no --cameras option; the emulator below
// is started with the same number.
constexpr int kCameras = 4;

struct SeedRun {
    // Stays at -1 when the program did not start, timed out or crashed, which matches none of the
    // exit codes 0, 1 and 2 that the tests expect.
    int exitCode = -1;
    QString output;
};

// Runs demo-seed of the program folder with the arguments in the data folder of the environment.
SeedRun runSeed(const QStringList& arguments, const QProcessEnvironment& environment =
                                                   QProcessEnvironment::systemEnvironment()) {
    QProcess seed;
    seed.setProcessEnvironment(environment);
    // The path is relative, so the tests have to run in the folder that holds the program.
    seed.start(QStringLiteral("./demo-seed"), arguments);
    // waitForFinished() also returns false when the program could not be started. The exit code
    // has a meaning only after a normal exit, hence the second condition.
    if (!seed.waitForFinished(30000) || seed.exitStatus() != QProcess::NormalExit) {
        return {};
    }
    // Trimming removes the line end, so the output can be compared directly with the recorder's
    // identifier.
    return {seed.exitCode(), QString::fromUtf8(seed.readAllStandardOutput()).trimmed()};
}

class DemoSeedTest : public ::testing::Test {
protected:
    void TearDown() override {
        // Only a test that called connect() has a manager. It is closed and waited for before it
        // is deleted, so that it is not destroyed while it still runs.
        if (manager != nullptr) {
            manager->close();
            manager->wait();
            delete manager;
        }
        // The observer captured this fixture, so it must be gone before the fixture is; a manager
        // built later would otherwise call into a dead object.
        DVRConnectManager::setConstructionObserver(nullptr);
        DVRConnectManager::allowNewInstanceAfterTermination();
    }

    // Starts the connection manager over the data folder's store; fails the test unless the recorder connects.
    void connect(const QUuid& recorder) {
        // Set before getInstance(), so the signal is connected while the manager is being built
        // and an early connection cannot be missed. The direct connection runs the lambda in the
        // thread that emits the signal, which is why the flag is atomic.
        DVRConnectManager::setConstructionObserver([this, recorder](DVRConnectManager& created) {
            QObject::connect(
                &created, &DVRConnectManager::deviceConnected, &created,
                [this, recorder](QUuid connectedRecorder) { connected = connectedRecorder == recorder; },
                Qt::DirectConnection);
        });
        manager = DVRConnectManager::getInstance(true);
        // A failed ASSERT leaves only this helper and not the test, so callers wrap the call in
        // ASSERT_NO_FATAL_FAILURE.
        ASSERT_NE(manager, nullptr);
        DVRConnectManager::returnInstance();
        ASSERT_TRUE(testsupport::waitUntil([&] { return connected.load(); }, std::chrono::seconds(90),
                                           std::chrono::milliseconds(10)));
    }

    // Declared first and therefore destroyed last, after TearDown() has ended the manager that
    // works on this folder.
    testsupport::ScopedDataFolder dataFolder;
    DVRConnectManager* manager = nullptr;
    std::atomic<bool> connected{false};
};

TEST_F(DemoSeedTest, TheClientsStoresReadBackTheRecorderThePageAndTheIdentity) {
    const SeedRun run = runSeed({"--port", "4321", "--user", "viewer", "--password", "s3cret"});
    ASSERT_EQ(run.exitCode, 0) << run.output.toStdString();

    const QList<DvrConnectionInfo> recorders = RecorderStore().readIni();
    ASSERT_EQ(recorders.size(), 1);
    const DvrConnectionInfo& recorder = recorders[0];
    // On success the program prints the new recorder's identifier in braces, and the same text
    // names the recorder's INI file.
    EXPECT_EQ(recorder.dvrId.toString(QUuid::WithBraces), run.output);
    EXPECT_EQ(recorder.ip, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(recorder.port, 4321);
    EXPECT_EQ(recorder.username, QStringLiteral("viewer"));
    EXPECT_EQ(recorder.password, QStringLiteral("s3cret"));
    QFile recorderFile(RecorderStore().folderPath() + recorder.dvrId.toString(QUuid::WithBraces) + ".ini");
    ASSERT_TRUE(recorderFile.open(QIODevice::ReadOnly));
    // Reading the password back through the store proves only the round trip; the raw bytes show
    // that it is not in the file as plain text.
    EXPECT_FALSE(recorderFile.readAll().contains("s3cret")) << "the password is stored enciphered";

    IfViewPageSettingManager pages(4, 36);
    ASSERT_EQ(pages.loadPages(0), 1);
    ViewPageInfo first;
    ASSERT_TRUE(pages.getPageInfo(0, &first));
    EXPECT_TRUE(first.isActive);
    EXPECT_EQ(first.divisionMode, 1) << "the four-port layout";
    EXPECT_EQ(first.title, QStringLiteral("Page 1"));
    EXPECT_EQ(first.startChannel, 0);
    // All 36 ports are checked, not just the four in use: an unused port must hold -1 for both
    // numbers, a null identifier and mode 0.
    for (int port = 0; port < 36; ++port) {
        SCOPED_TRACE(port);
        const ViewPortChannelInfo& node = first.nodes[port];
        const bool shows = port < kCameras;
        EXPECT_EQ(node.NVR_CH_ID, shows ? port : -1);
        // 0 is the index of the only recorder in the store.
        EXPECT_EQ(node.NVR_ID, shows ? 0 : -1);
        EXPECT_EQ(node.nvrUuid, shows ? recorder.dvrId : QUuid());
        EXPECT_EQ(node.connetOrDisplayMode, shows ? ViewPortChannelInfo::kConnect : 0);
    }
    ViewPageInfo second;
    ASSERT_TRUE(pages.getPageInfo(1, &second));
    EXPECT_FALSE(second.isActive) << "page 1 is the only page";

    CmsInfo identity;
    identity.load();
    EXPECT_EQ(identity.getName(), QStringLiteral("QV7100"));
    EXPECT_EQ(identity.getLanguage(), QStringLiteral("English"));
    EXPECT_EQ(CmsUserStore().getLoginUserName(), QString::fromLatin1(CmsUserStore::builtInAdministratorName));
}

// --cameras N: cameras 0 to N-1 in ports 0 to N-1 of page 1, in the square layout of the fewest ports that
// holds them.
TEST_F(DemoSeedTest, TheCamerasGoIntoTheSmallestSquareLayoutThatHoldsThem) {
    // The counts sit on both sides of each step: 4 cameras still fit mode 1 with its 4 ports,
    // while 5 need mode 2 with 9. Modes 3, 6 and 7 hold 16, 25 and 36, so the mode number cannot
    // be computed from the side of the square.
    const struct {
        int cameras;
        int mode;
    } cases[] = {{1, 0}, {2, 1}, {4, 1}, {5, 2}, {9, 2}, {10, 3}, {16, 3}, {17, 6}, {25, 6}, {26, 7}, {36, 7}};
    for (const auto& layout : cases) {
        SCOPED_TRACE(layout.cameras);
        // Each count needs a folder of its own, because the program refuses one that already holds
        // a store.
        const testsupport::ScopedDataFolder folder;
        const SeedRun run = runSeed({"--port", "4321", "--cameras", QString::number(layout.cameras)});
        ASSERT_EQ(run.exitCode, 0) << run.output.toStdString();
        IfViewPageSettingManager pages(4, 36);
        ASSERT_EQ(pages.loadPages(0), 1);
        ViewPageInfo first;
        ASSERT_TRUE(pages.getPageInfo(0, &first));
        EXPECT_EQ(first.divisionMode, layout.mode);
        for (int port = 0; port < 36; ++port) {
            const bool shows = port < layout.cameras;
            EXPECT_EQ(first.nodes[port].NVR_CH_ID, shows ? port : -1) << port;
            EXPECT_EQ(first.nodes[port].connetOrDisplayMode, shows ? ViewPortChannelInfo::kConnect : 0) << port;
        }
    }
}

TEST_F(DemoSeedTest, AFolderThatHoldsAStoreIsLeftAsItIs) {
    ASSERT_EQ(runSeed({"--port", "4321"}).exitCode, 0);
    const QList<DvrConnectionInfo> before = RecorderStore().readIni();

    // The other port makes an overwrite visible. Exit code 1 stands for a store that is already
    // there, 2 for a bad command line or a missing folder.
    EXPECT_EQ(runSeed({"--port", "4322"}).exitCode, 1);

    const QList<DvrConnectionInfo> after = RecorderStore().readIni();
    ASSERT_EQ(after.size(), 1);
    // An unchanged identifier shows that the entry was not replaced by a new one.
    EXPECT_EQ(after[0].dvrId, before[0].dvrId);
    EXPECT_EQ(after[0].port, 4321);
}

TEST_F(DemoSeedTest, ABadCommandLineOrNoDataFolderWritesNothing) {
    QProcessEnvironment withoutFolder = QProcessEnvironment::systemEnvironment();
    withoutFolder.remove(QStringLiteral("QUORPLD_DATA_DIR"));
    // The numbers lie just outside the accepted ranges: 0 and 65536 for the port, 0 and 37 for the
    // cameras. "12x" must not pass as 12. The last command line is valid and fails only because
    // the folder variable is removed.
    const struct {
        QStringList arguments;
        bool withFolder;
    } cases[] = {{{}, true},
                 {{"--port", "0"}, true},
                 {{"--port", "65536"}, true},
                 {{"--port", "12x"}, true},
                 {{"--port", "4321", "extra"}, true},
                 {{"--port", "4321", "--cameras", "0"}, true},
                 {{"--port", "4321", "--cameras", "37"}, true},
                 {{"--port", "4321", "--cameras", "x"}, true},
                 {{"--port", "4321"}, false}};
    for (const auto& bad : cases) {
        SCOPED_TRACE(bad.arguments.join(' ').toStdString());
        EXPECT_EQ(runSeed(bad.arguments,
                          bad.withFolder ? QProcessEnvironment::systemEnvironment() : withoutFolder)
                      .exitCode,
                  2);
    }
    // One check after the loop covers the runs with a folder, since they all share the fixture's.
    EXPECT_FALSE(QFile::exists(QString::fromStdString(dataFolder.dataFile("NVR"))));
    EXPECT_FALSE(QFile::exists(QString::fromStdString(dataFolder.dataFile("page_info.ini"))));
}

// What the demo's program sees of the demo's recorder: the recorder named, its four cameras listed, enabled
// and visible to the demo account, and page 1's ports naming those cameras.
TEST_F(DemoSeedTest, TheSeededEmulatorShowsTheDemoAccountFourEnabledCameras) {
    // The account has to match the one that demo-seed stores when no --user is given, as the run
    // below leaves it out.
    testsupport::RecorderEmulatorProcess emulator({"--user", "admin:admin", "--cameras", std::to_string(kCameras),
                                                   "--setting-file", DEMO_RECORDER_SETTINGS});
    ASSERT_TRUE(emulator.started());
    // The emulator's port is known only once it has started, so the seed has to come second; the
    // manager starts last, over the finished store.
    const SeedRun run = runSeed({"--port", QString::number(emulator.port())});
    ASSERT_EQ(run.exitCode, 0);
    const QUuid recorder = QUuid::fromString(run.output);
    ASSERT_NO_FATAL_FAILURE(connect(recorder));

    const DvrConnectionInfo entry = manager->getDvrConnectionInfoByUUID(recorder);
    // The rights table has 36 places whatever the recorder offers, so those beyond the fourth
    // camera must read 0.
    for (int camera = 0; camera < 36; ++camera) {
        EXPECT_EQ(entry.userCameraRight[static_cast<size_t>(camera)], camera < kCameras ? 1 : 0) << camera;
    }
    IfPreviewCameraTree tree;
    QList<PreviewServerItemInfo> servers;
    tree.getServerItems(servers);
    ASSERT_EQ(servers.size(), 1);
    EXPECT_EQ(servers[0].name, QStringLiteral("Demo Recorder"));
    EXPECT_EQ(servers[0].connected, 1);
    QList<PreviewCameraItemInfo> cameras;
    tree.getCameraItems(servers[0], cameras);
    ASSERT_EQ(cameras.size(), kCameras);

    IfViewPageSettingManager pages(4, 36);
    ASSERT_EQ(pages.loadPages(0), 1);
    ViewPageInfo first;
    ASSERT_TRUE(pages.getPageInfo(0, &first));
    for (int camera = 0; camera < kCameras; ++camera) {
        SCOPED_TRACE(camera);
        const PreviewCameraItemInfo& item = cameras[camera];
        EXPECT_EQ(item.cameraId, camera);
        EXPECT_EQ(item.name, QStringLiteral("Camera %1").arg(camera + 1));
        // The demo's fourth camera is an IP camera.
        const bool ipCamera = camera == kCameras - 1;
        EXPECT_EQ(item.cameraType, ipCamera ? 1 : 0);
        // Analogue and IP cameras have separate enabled and visible flags, so the pair to check
        // depends on the type of the camera.
        EXPECT_EQ(ipCamera ? item.ipEnable : item.analogEnable, 1);
        EXPECT_EQ(ipCamera ? item.ipVisible : item.analogVisible, 1);
        // A port names its camera by recorder index, recorder identifier and channel. All three
        // must agree with the tree, or the page would point at a camera that the tree does not
        // list.
        EXPECT_EQ(first.nodes[camera].NVR_ID, servers[0].index);
        EXPECT_EQ(first.nodes[camera].nvrUuid, servers[0].deviceUuid);
        EXPECT_EQ(first.nodes[camera].NVR_CH_ID, item.cameraId);
    }
}

} // namespace
