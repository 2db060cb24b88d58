// The camera tree's logic end to end: the real settings library over the real SDK, logged into the recorder
// emulator through the connection manager. The emulator holds four cameras, four alarm inputs and four relays
// (tests/data/camera-tree), and the data folder holds the cameras' capability files.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QFile>
#include <QMainWindow>
#include <QTreeView>

#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "QtMessageCapture.h"
#include "RecorderEmulatorProcess.h"
#include "ScopedDataFolder.h"
#include "SelectedRecorderSession.h"
#include "WaitUntil.h"
#include "core/DVRConnectManager.h"
#include "core/RecorderStore.h"
#include "interface/preview_playback/common/IfPreviewCameraTree.h"
#include "interface/shell/UiGlobalHolder.h"
#include "preview_playback/UiPreviewCameraTreeModel.h"

namespace {

const std::string kData = CAMERA_TREE_DATA;
const std::string kCapabilityFolder = "capability/T2IP_T0_M1_4.5.6/";
const std::vector<std::string> kCapabilityFiles = {"QCam_List.xml", "QCam_Dome-2.xml", "QCam_Bullet-4.xml",
                                                   "QCam_Box-1.xml"};
const std::string kGeneralBlockOfCamera2Fails = "2100002/2=500";

std::string fileText(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

int occurrences(const std::string& text, const std::string& part) {
    int found = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++found;
    }
    return found;
}

class CameraTreeAgainstEmulator : public ::testing::Test {
protected:
    void SetUp() override {
        for (const std::string& name : kCapabilityFiles) {
            const std::filesystem::path cached = dataFolder.dataFile(kCapabilityFolder + name);
            std::filesystem::create_directories(cached.parent_path());
            std::filesystem::copy_file(kData + "/" + name, cached);
        }
        // The capability files are chosen only while the client has a main window.
        UiGlobalHolder::getInstance()->setMainWindow(&mainWindow);
    }

    void TearDown() override {
        session.close();
        UiGlobalHolder::getInstance()->setMainWindow(nullptr);
    }

    // Starts the emulator with the recorder of the data folder and connects it.
    void open(std::vector<std::string> extra = {}) {
        std::vector<std::string> options = {"--user", "ops:s3cret", "--port", "0", "--record", recordPath,
                                            "--setting-file", kData + "/recorder.txt", "--setting-reply-file",
                                            kData + "/replies.txt"};
        options.insert(options.end(), extra.begin(), extra.end());
        emulator = std::make_unique<testsupport::RecorderEmulatorProcess>(options);
        ASSERT_TRUE(emulator->started());
        ASSERT_NO_FATAL_FAILURE(session.open(emulator->port()));
        server.connected = 1;
        server.index = 0;
        server.deviceUuid = session.recorder;
    }

    QList<PreviewCameraItemInfo> cameras(bool withAlarmIo = false) {
        IfPreviewCameraTree tree;
        QList<PreviewCameraItemInfo> list;
        tree.getCameraItems(server, list, -1, withAlarmIo);
        return list;
    }

    bool stored(const std::string& line) {
        std::string body;
        EXPECT_EQ(emulator->control("GET", "/emulator/settings", "", &body), 200);
        return occurrences("\n" + body, "\n" + line + "\n") == 1;
    }

    std::vector<std::string> settingRequests() {
        return testsupport::RecorderEmulatorProcess::postedBodies(recordPath, "/Quor/SettingService");
    }

    int writesSent() {
        int writes = 0;
        for (const std::string& body : settingRequests()) {
            writes += occurrences(body, "<Request name=\"35\"");
        }
        return writes;
    }

    std::string clientLog() const { return fileText(dataFolder.dataFile("PldLog/PldLog_1.txt")); }

    testsupport::ScopedDataFolder dataFolder;
    std::string recordPath = dataFolder.path() + "/requests.record";
    std::unique_ptr<testsupport::RecorderEmulatorProcess> emulator;
    setuptest::SelectedRecorderSession session;
    QMainWindow mainWindow;
    PreviewServerItemInfo server;
};

TEST_F(CameraTreeAgainstEmulator, AFailedGeneralBlockStopsTheScanAndKeepsTheCamerasBeforeIt) {
    ASSERT_NO_FATAL_FAILURE(open({"--setting-status", kGeneralBlockOfCamera2Fails}));
    const int writesBefore = writesSent();

    IfPreviewCameraTree tree;
    QList<PreviewCameraItemInfo> list;
    tree.getCameraItems(server, list, -1, false);

    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[0].name, "Lobby");
    EXPECT_EQ(list[1].name, "Yard");
    EXPECT_EQ(tree.cameraCount, 4);
    const std::string log = clientLog();
    EXPECT_EQ(occurrences(log, "getCameraGeneral [2] failed"), 1) << log;
    EXPECT_EQ(occurrences(log, "FUNC: IfPreviewCameraTree::getCameraItems"), 1);
    EXPECT_EQ(occurrences(log, "FILE: interface\\preview_playback\\common\\IfPreviewCameraTree"), 1);
    EXPECT_EQ(writesSent(), writesBefore);
}

TEST_F(CameraTreeAgainstEmulator, EveryCameraInOrderWithItsFlags) {
    ASSERT_NO_FATAL_FAILURE(open());

    const QList<PreviewCameraItemInfo> list = cameras();

    ASSERT_EQ(list.size(), 4);
    struct Expected {
        int id;
        int type;
        const char* name;
        int enable;
        int visible;
        int audio;
        int streams;
    };
    // The analog camera's sound flag is its analog block's, which is on while its IP block says off. Bullet-4's
    // capability file names no streams.
    const Expected rows[] = {{0, 1, "Lobby", 1, 1, 1, 2}, {1, 1, "Yard", 0, 1, 0, 1}, {2, 0, "Till", 1, 1, 1, 0},
                             {3, 1, "Office", 1, 0, 1, 3}};
    for (int row = 0; row < 4; ++row) {
        SCOPED_TRACE(row);
        const PreviewCameraItemInfo& camera = list[row];
        EXPECT_EQ(camera.cameraId, rows[row].id);
        EXPECT_EQ(camera.cameraType, rows[row].type);
        EXPECT_EQ(camera.name, rows[row].name);
        EXPECT_EQ(camera.ipEnable, rows[row].enable);
        EXPECT_EQ(camera.ipVisible, rows[row].visible);
        EXPECT_EQ(camera.ipAudio, rows[row].audio);
        EXPECT_EQ(camera.streamCount, rows[row].streams);
        EXPECT_EQ(camera.sensorCount, 0);
        EXPECT_EQ(camera.relayCount, 0);
        EXPECT_TRUE(camera.sensors.isEmpty());
    }
    EXPECT_EQ(list[2].analogEnable, 1);
    EXPECT_EQ(list[2].analogVisible, 1);
    EXPECT_EQ(list[2].analogAudio, 1);
}

TEST_F(CameraTreeAgainstEmulator, WithAlarmIoTheCapabilityFilesCountSensorsAndRelays) {
    ASSERT_NO_FATAL_FAILURE(open());

    const QList<PreviewCameraItemInfo> list = cameras(true);

    ASSERT_EQ(list.size(), 4);
    const PreviewCameraItemInfo& lobby = list[0];
    ASSERT_EQ(lobby.sensorCount, 2);
    ASSERT_EQ(lobby.sensors.size(), 2);
    EXPECT_EQ(lobby.sensors[1].name, "Sensor 2");
    EXPECT_EQ(lobby.sensors[1].enabled, 1);
    EXPECT_EQ(lobby.sensors[0].state, 0);
    EXPECT_EQ(lobby.sensors[1].state, 1);
    ASSERT_EQ(lobby.relayCount, 2);
    ASSERT_EQ(lobby.relays.size(), 2);
    for (int index = 0; index < 2; ++index) {
        EXPECT_EQ(lobby.relays[index].index, index);
        EXPECT_EQ(lobby.relays[index].name, QString("Relay %1").arg(index + 1));
        EXPECT_EQ(lobby.relays[index].state, 0);
    }
    EXPECT_EQ(lobby.relays[0].enabled, 1);
    EXPECT_EQ(lobby.relays[1].enabled, 0);

    EXPECT_EQ(list[1].sensorCount, 1);
    EXPECT_EQ(list[1].relayCount, 0);
    EXPECT_TRUE(list[1].relays.isEmpty());
    EXPECT_EQ(list[2].sensorCount, 0);
    // Box-1's file names 200 sensors: the state record has room for 96.
    EXPECT_EQ(list[3].sensorCount, 96);
    EXPECT_EQ(list[3].sensors.size(), 96);
}

TEST_F(CameraTreeAgainstEmulator, OnePositionAppendsOneCameraAndAPositionBeyondTheListNone) {
    ASSERT_NO_FATAL_FAILURE(open());
    IfPreviewCameraTree tree;
    QList<PreviewCameraItemInfo> list;
    testsupport::QtMessageCapture debug;

    tree.getCameraItems(server, list, 2, false);
    tree.getCameraItems(server, list, 1, false);
    tree.getCameraItems(server, list, 5, false);

    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[0].name, "Till");
    EXPECT_EQ(list[1].name, "Yard");
    EXPECT_EQ(debug.messages().count("invalid cameraID!"), 1);
}

// A camera count the recorder reports beyond the cameras it lists, or beyond the list's room.
struct ReportedCountCase {
    const char* name;
    const char* count;
    int listed;
};

class ReportedCameraCount : public CameraTreeAgainstEmulator,
                            public ::testing::WithParamInterface<ReportedCountCase> {};

TEST_P(ReportedCameraCount, IsCutToTheListedCamerasAndMarkedCut) {
    ASSERT_NO_FATAL_FAILURE(open({"--setting", std::string("2000001/-1/70:") + GetParam().count}));
    IfPreviewCameraTree tree;
    QList<PreviewCameraItemInfo> list;

    tree.getCameraItems(server, list, -1, false);

    ASSERT_EQ(list.size(), GetParam().listed);
    EXPECT_EQ(tree.cameraCount, GetParam().listed);
    EXPECT_TRUE(tree.cameraCountCut);
    for (int camera = 0; camera < list.size(); ++camera) {
        EXPECT_EQ(list[camera].cameraId, camera);
    }
    EXPECT_EQ(occurrences(clientLog(), "lists " + std::to_string(GetParam().listed)), 1) << clientLog();
    // A position the recorder does not list is no camera.
    tree.getCameraItems(server, list, 5, false);
    EXPECT_EQ(list.size(), GetParam().listed);
}

// Beyond the room the settings library reads no camera number at all.
INSTANTIATE_TEST_SUITE_P(Counts, ReportedCameraCount,
                         ::testing::Values(ReportedCountCase{"SixForFour", "6", 4},
                                           ReportedCountCase{"BeyondTheRoom", "99999", 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CameraTreeAgainstEmulator, ACountThatMatchesTheListIsNotCut) {
    ASSERT_NO_FATAL_FAILURE(open());
    IfPreviewCameraTree tree;
    QList<PreviewCameraItemInfo> list;
    tree.getCameraItems(server, list, -1, false);
    EXPECT_EQ(tree.cameraCount, 4);
    EXPECT_FALSE(tree.cameraCountCut);
}

TEST_F(CameraTreeAgainstEmulator, ADisconnectedRecordReadsNothingAndAnUnknownStateReads) {
    ASSERT_NO_FATAL_FAILURE(open());
    IfPreviewCameraTree tree;
    QList<PreviewCameraItemInfo> list{PreviewCameraItemInfo()};
    const size_t requestsBefore = settingRequests().size();

    server.connected = 0;
    tree.getCameraItems(server, list, 0, false);
    EXPECT_EQ(list.size(), 1);
    EXPECT_EQ(settingRequests().size(), requestsBefore);

    server.connected = -1;
    tree.getCameraItems(server, list, -1, false);
    EXPECT_EQ(list.size(), 4);
}

TEST_F(CameraTreeAgainstEmulator, TheRecordersAlarmInputsAndRelaysWithTheirStates) {
    ASSERT_NO_FATAL_FAILURE(open());
    IfPreviewCameraTree tree;

    tree.getServerAlarmIo(server);

    ASSERT_EQ(server.sensorCount, 4);
    ASSERT_EQ(server.sensors.size(), 4);
    ASSERT_EQ(server.relayCount, 4);
    ASSERT_EQ(server.relays.size(), 4);
    const int sensorStates[] = {0, 1, 0, 1};
    const int relayStates[] = {0, 0, 1, 0};
    for (int index = 0; index < 4; ++index) {
        EXPECT_EQ(server.sensors[index].index, index);
        EXPECT_EQ(server.sensors[index].enabled, 1);
        EXPECT_EQ(server.sensors[index].state, sensorStates[index]);
        EXPECT_EQ(server.sensors[index].name, QString("Sensor %1").arg(index + 1));
        EXPECT_EQ(server.relays[index].state, relayStates[index]);
        EXPECT_EQ(server.relays[index].name, QString("Relay %1").arg(index + 1));
    }

    QList<int> states;
    EXPECT_TRUE(tree.getSensorStatus(server.deviceUuid, states));
    EXPECT_TRUE(tree.getRelayStatus(server.deviceUuid, states));
    EXPECT_EQ(states, QList<int>({0, 1, 0, 1, 0, 0, 1, 0}));
    EXPECT_EQ(tree.getCameraSensorValue(server.deviceUuid, 0, 1), 1);
    EXPECT_EQ(tree.getCameraSensorValue(server.deviceUuid, 0, 96), 0);

    server.connected = 0;
    tree.getServerAlarmIo(server);
    EXPECT_EQ(server.sensorCount, 0);
    EXPECT_EQ(server.relayCount, 0);
}

TEST_F(CameraTreeAgainstEmulator, SettingRelaysSendsNoMoreStatesThanTheRecorderHasRelays) {
    ASSERT_NO_FATAL_FAILURE(open());
    IfPreviewCameraTree tree;

    tree.setRelayStatus(server.deviceUuid, {1, 0, 1, 1, 1, 1, 1, 1});

    const std::string request = settingRequests().back();
    const std::regex count("<Request name=\"63\"[^>]*>\\s*<Item name=\"70\" type=\"69\"[^>]*>4</Item>");
    EXPECT_TRUE(std::regex_search(request, count)) << request;
    EXPECT_EQ(occurrences(request, "<Item name=\"136\""), 4) << request;
    for (const char* state : {"index=\"0\">1<", "index=\"1\">0<", "index=\"2\">1<", "index=\"3\">1<"}) {
        EXPECT_EQ(occurrences(request, state), 1) << state;
    }
}

TEST_F(CameraTreeAgainstEmulator, SwitchesWriteTheLowByteIntoTheirBlock) {
    ASSERT_NO_FATAL_FAILURE(open());
    IfPreviewCameraTree tree;

    tree.setCameraEnable(server.deviceUuid, 1, 0x101);
    EXPECT_EQ(tree.setIPCameraAudioEnable(server.deviceUuid, 0, 0), 1);
    EXPECT_EQ(tree.setAnalogCameraAudioEnable(server.deviceUuid, 2, 0), 1);

    EXPECT_TRUE(stored("2100002/1/38/type=14:1"));
    EXPECT_TRUE(stored("2100002/1/31:Back yard"));
    EXPECT_TRUE(stored("2120003/0/38/type=6:0"));
    EXPECT_TRUE(stored("2110003/2/38/type=6:0"));
    // The analog switch reads back as switched.
    const QList<PreviewCameraItemInfo> list = cameras();
    ASSERT_EQ(list.size(), 4);
    EXPECT_EQ(list[1].ipEnable, 1);
    EXPECT_EQ(list[0].ipAudio, 0);
    EXPECT_EQ(list[2].analogAudio, 0);

    const int writes = writesSent();
    tree.setCameraEnable(server.deviceUuid, 7, 1);
    EXPECT_EQ(tree.setIPCameraAudioEnable(server.deviceUuid, 7, 1), 0);
    EXPECT_EQ(writesSent(), writes);
}

TEST_F(CameraTreeAgainstEmulator, TheModelGivesBackWhatTheRecorderHolds) {
    ASSERT_NO_FATAL_FAILURE(open());
    IfPreviewCameraTree tree;
    QList<PreviewServerItemInfo> servers;
    tree.getServerItems(servers);
    ASSERT_EQ(servers.size(), 1);
    EXPECT_EQ(servers[0].connected, 1);
    EXPECT_EQ(servers[0].name, "DVR 1");
    EXPECT_EQ(servers[0].deviceUuid, session.recorder);

    // Filled as the main window fills it.
    auto model = std::make_unique<UiPreviewCameraTreeModel>(QStringList{"Title", "Description"});
    QList<PreviewCameraItemInfo> read;
    for (const PreviewServerItemInfo& each : servers) {
        tree.getCameraItems(each, read, -1, false);
        model->addServerItem(each, read);
        model->setData(model->index(each.index, 0), tree.cameraCount, 38);
    }
    QTreeView view;
    view.setModel(model.get());
    QMutex treeLock;
    UiGlobalHolder* holder = UiGlobalHolder::getInstance();
    holder->setCameraTreeMutex(&treeLock);
    holder->setCameraTreeView(&view);

    QList<PreviewCameraItemInfo> shown;
    holder->lockCameraTree();
    auto* registered = qobject_cast<UiPreviewCameraTreeModel*>(holder->getCameraTreeView()->model());
    ASSERT_NE(registered, nullptr);
    registered->getCameraItems(session.recorder, shown);
    const QVariant listCount = registered->data(registered->index(0, 0), 38);
    holder->unlockCameraTree();
    holder->setCameraTreeView(nullptr);
    holder->setCameraTreeMutex(nullptr);

    EXPECT_EQ(listCount.toInt(), 4);
    ASSERT_EQ(shown.size(), read.size());
    for (int row = 0; row < read.size(); ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(shown[row].cameraId, read[row].cameraId);
        EXPECT_EQ(shown[row].name, read[row].name);
        EXPECT_EQ(shown[row].cameraType, read[row].cameraType);
        const bool ip = read[row].cameraType == 1;
        EXPECT_EQ(ip ? shown[row].ipVisible : shown[row].analogVisible, read[row].ipVisible);
        EXPECT_EQ(ip ? shown[row].ipEnable : shown[row].analogEnable, read[row].ipEnable);
        if (read[row].ipVisible == 1) {
            EXPECT_EQ(ip ? shown[row].ipAudio : shown[row].analogAudio, read[row].ipAudio);
        }
        if (ip) {
            EXPECT_EQ(shown[row].streamCount, read[row].streamCount);
        }
    }
}

// Recorders that never connect keep the names of their files.
TEST(CameraTreeRecorders, AnUnnamedRecorderIsNamedByItsPositionAndAStoppingManagerListsNone) {
    testsupport::ScopedDataFolder dataFolder;
    RecorderStore store;
    QList<DvrConnectionInfo> unused;
    store.prepareNvrFolder(unused);
    for (const char* name : {"Front", "Back", ""}) {
        DvrConnectionInfo entry;
        entry.dvrId = QUuid::createUuid();
        entry.servername = name;
        entry.ip = "127.0.0.1";
        entry.port = 1;
        entry.username = "ops";
        entry.password = "s3cret";
        ASSERT_TRUE(store.writeDvrIni(entry));
        ASSERT_TRUE(store.appendDvrList(entry.dvrId));
    }
    DVRConnectManager* manager = DVRConnectManager::getInstance(true);
    ASSERT_NE(manager, nullptr);
    DVRConnectManager::returnInstance();
    ASSERT_TRUE(testsupport::waitUntil([&] { return manager->getDvrConnectionInfoList().size() == 3; },
                                       std::chrono::seconds(30), std::chrono::milliseconds(10)));
    IfPreviewCameraTree tree;

    QList<PreviewServerItemInfo> servers{PreviewServerItemInfo()};
    tree.getServerItems(servers);
    ASSERT_EQ(servers.size(), 3);
    EXPECT_EQ(servers[0].name, "Front");
    EXPECT_EQ(servers[2].name, "DVR 3");
    EXPECT_EQ(servers[2].index, 2);
    EXPECT_EQ(servers[2].connected, 0);

    manager->close();
    tree.getServerItems(servers);
    EXPECT_TRUE(servers.isEmpty());
    manager->wait();
    delete manager;
    DVRConnectManager::allowNewInstanceAfterTermination();
}

} // namespace
