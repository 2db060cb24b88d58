// The main window's live-view camera tree against three recorder emulators: the start-up load, the removal
// and greying of recorders, and the refresh of one camera.
#include <QGuiApplication>
#include <QScreen>
#include <QSignalSpy>

#include <algorithm>
#include <future>
#include <thread>

#include "CameraTreeWindowFixture.h"
#include "SettingReadCameras.h"
#include "core/BaseCommand.h"
#include "core/DVRConnectManager.h"
#include "core/DvrConnectionInfo.h"
#include "interface/shell/UiCommandFacade.h"
#include "interface/shell/UiGlobalHolder.h"
#include "interface/shell/UiWorkThread.h"
#include "widgets/UiSplitterToolWidget.h"

namespace cameratreetest {
namespace {

const QString kRecorderImage = QStringLiteral("nvr.png");
const QString kCameraImage = QStringLiteral("camera.png");
const QString kVoiceImage = QStringLiteral("voice.png");

// Holds the command worker until released, so that the commands sent meanwhile wait behind it.
class WorkerBlock : public BaseCommand {
public:
    WorkerBlock() { facade.sendCommand(this); }
    // The worker lets go of it before it goes.
    ~WorkerBlock() override {
        release();
        done_.get_future().wait();
    }
    int execute() override {
        held.wait();
        done_.set_value();
        return 0;
    }
    void release() {
        if (!released) {
            released = true;
            release_.set_value();
        }
    }

private:
    std::promise<void> release_;
    std::shared_future<void> held = release_.get_future().share();
    std::promise<void> done_;
    bool released = false;
    UiCommandFacade facade{UiWorkThread::instance()};
};

// A: an IP camera with sound and a disabled analog one. B: the IP cameras 0 and 1 (1 disabled, without
// sound), the IP camera 2 that the account may not see and the analog camera 3. C: one analog camera.
class CameraTreeWindow : public CameraTreeWindowFixture {
protected:
    void SetUp() override {
        CameraTreeWindowFixture::SetUp();
        a.cameras = {{true, "Gate", 1, 1, 1}, {false, "Hall", 0, 1, 0}};
        b.cameras = {{true, "Lobby", 1, 1, 1},
                     {true, "Yard", 0, 1, 0},
                     {true, "Office", 1, 0, 1},
                     {false, "Till", 1, 1, 1}};
        c.cameras = {{false, "Dock", 1, 1, 1}};
        ASSERT_NO_FATAL_FAILURE(serve(a, "a"));
        ASSERT_NO_FATAL_FAILURE(serve(b, "b"));
        ASSERT_NO_FATAL_FAILURE(serve(c, "c"));
        ASSERT_NO_FATAL_FAILURE(connectAll({&a, &b, &c}));
    }

    // Builds the window and waits until every recorder shows its cameras.
    void openLoaded() {
        makeWindow();
        ASSERT_TRUE(spinUntil([&] { return loaded(0, 2) && loaded(1, 4) && loaded(2, 1); }));
    }

    QModelIndex camera(int recorder, int row) const {
        return treeModel()->index(row, 0, recorderNode(recorder));
    }

    bool greyed(int row) const {
        const QModelIndex node = recorderNode(row);
        if (node.data(40) != "disable" || !showsFrame(node, kRecorderImage, 40)) {
            return false;
        }
        for (int cameraRow = 0; cameraRow < treeModel()->rowCount(node); ++cameraRow) {
            const QModelIndex cameraNode = camera(row, cameraRow);
            if (cameraNode.data(40) != "disable" || !showsFrame(cameraNode, kCameraImage, 40)) {
                return false;
            }
            const QModelIndex audio = treeModel()->index(0, 0, cameraNode);
            if (audio.isValid() && (audio.data(40) != "disable" || !showsFrame(audio, kVoiceImage, 20))) {
                return false;
            }
        }
        return true;
    }

    TreeRecorder a;
    TreeRecorder b;
    TreeRecorder c;
};

TEST(CameraTreePanel, ItsHeightFollowsTheScreenHeight) {
    const struct {
        int screen;
        int panel;
    } cases[] = {{1080, 577}, {1200, 577}, {1024, 517}, {1023, 288}, {768, 288}, {767, 215}, {0, 215}};
    for (const auto& each : cases) {
        EXPECT_EQ(MainWindow::cameraTreePanelHeight(each.screen), each.panel) << each.screen;
    }
}

TEST_F(CameraTreeWindow, StartsWithNotLoadedRecordersThatFillWithTheirCamerasWithoutExpanding) {
    WorkerBlock block;
    makeWindow();

    ASSERT_NE(treeModel(), nullptr);
    ASSERT_EQ(treeModel()->rowCount(), 3);
    for (int row = 0; row < 3; ++row) {
        SCOPED_TRACE(row);
        const QModelIndex node = recorderNode(row);
        EXPECT_EQ(node.data(40), "disable");
        EXPECT_TRUE(showsFrame(node, kRecorderImage, 40));
        EXPECT_EQ(node.data(35).toInt(), -1);
        EXPECT_EQ(node.data(38).toInt(), 0);
        EXPECT_EQ(treeModel()->rowCount(node), 0);
    }
    QWidget* panel = treeView()->parentWidget();
    while (panel != nullptr && qobject_cast<UiSplitterToolWidget*>(panel) == nullptr) {
        panel = panel->parentWidget();
    }
    ASSERT_NE(panel, nullptr);
    const int screenHeight = QGuiApplication::primaryScreen()->geometry().height();
    EXPECT_EQ(panel->minimumHeight(), MainWindow::cameraTreePanelHeight(screenHeight));
    EXPECT_EQ(panel->maximumHeight(), panel->minimumHeight());

    block.release();
    ASSERT_TRUE(spinUntil([&] { return loaded(0, 2) && loaded(1, 4) && loaded(2, 1); }));

    const TreeRecorder* recorders[] = {&a, &b, &c};
    for (int row = 0; row < 3; ++row) {
        const QModelIndex node = recorderNode(row);
        EXPECT_EQ(node.data(40), "enable");
        EXPECT_EQ(QUuid(node.data(36).toString()), recorders[row]->id);
        EXPECT_FALSE(treeView()->isExpanded(node)) << row;
        ASSERT_EQ(treeModel()->rowCount(node), static_cast<int>(recorders[row]->cameras.size()));
        for (int id = 0; id < treeModel()->rowCount(node); ++id) {
            SCOPED_TRACE(testing::Message() << row << "/" << id);
            const TreeCamera& expected = recorders[row]->cameras[static_cast<size_t>(id)];
            const QModelIndex cameraNode = camera(row, id);
            EXPECT_EQ(cameraNode.data(33), expected.ip ? "IpCamera" : "AnalogCamera");
            EXPECT_EQ(cameraNode.data(39).toInt(), id);
            EXPECT_EQ(cameraNode.data(35).toInt(), row);
            EXPECT_EQ(cameraNode.data(45), expected.visible ? "visible" : "invisible");
            EXPECT_FALSE(treeView()->isExpanded(cameraNode));
            if (!expected.visible) {
                EXPECT_EQ(treeModel()->rowCount(cameraNode), 0);
                continue;
            }
            EXPECT_EQ(cameraNode.data(40), expected.enable ? "enable" : "disable");
            ASSERT_EQ(treeModel()->rowCount(cameraNode), 1);
            EXPECT_EQ(treeModel()->index(0, 0, cameraNode).data(33), "Audio");
        }
    }
    EXPECT_EQ(window->getCameraCountOfServer(b.id), 4);
    EXPECT_EQ(window->getCameraCountOfServer(QUuid::createUuid()), 0);
}

// The worker still holds the window's load commands when the window goes: the window waits for it to let
// go of them, and neither step reaches the window afterwards.
TEST_F(CameraTreeWindow, AWindowClosedWhileItsLoadsWaitOutlivesNoneOfThem) {
    WorkerBlock block;
    makeWindow();
    QSignalSpy updates(window.get(), &MainWindow::cameraTreeUpdate);
    std::thread releaser([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        block.release();
    });

    window.reset();
    releaser.join();

    EXPECT_EQ(updates.count(), 0);
    EXPECT_EQ(UiGlobalHolder::getInstance()->getCameraTreeView(), nullptr);
    WorkerBlock after;
    after.release();
}

TEST_F(CameraTreeWindow, RemovingARecorderRenumbersTheOthersAndHighlightsTheFirst) {
    ASSERT_NO_FATAL_FAILURE(openLoaded());

    manager->deleteDeviceConnectInfo(manager->getDvrConnectionInfoByUUID(b.id));

    ASSERT_TRUE(spinUntil([&] { return treeModel()->rowCount() == 2; }));
    const TreeRecorder* left[] = {&a, &c};
    for (int row = 0; row < 2; ++row) {
        SCOPED_TRACE(row);
        const QModelIndex node = recorderNode(row);
        EXPECT_EQ(QUuid(node.data(36).toString()), left[row]->id);
        EXPECT_EQ(node.data(34).toString(), QStringLiteral("DVR %1").arg(row + 1));
        EXPECT_EQ(node.data(35).toInt(), row);
        for (int cameraRow = 0; cameraRow < treeModel()->rowCount(node); ++cameraRow) {
            const QModelIndex cameraNode = camera(row, cameraRow);
            EXPECT_EQ(cameraNode.data(35).toInt(), row);
            for (int child = 0; child < treeModel()->rowCount(cameraNode); ++child) {
                EXPECT_EQ(treeModel()->index(child, 0, cameraNode).data(35).toInt(), row);
            }
        }
    }
    EXPECT_TRUE(showsFrame(recorderNode(0), kRecorderImage, 20));
    EXPECT_TRUE(showsFrame(recorderNode(1), kRecorderImage, 0));
}

TEST_F(CameraTreeWindow, ARecorderAddedWhileTheClientRunsIsAppendedLoadedAndExpanded) {
    ASSERT_NO_FATAL_FAILURE(openLoaded());
    TreeRecorder d;
    d.cameras = {{false, "Ramp", 1, 1, 0}, {true, "Roof", 0, 1, 1}, {false, "Stairs", 1, 1, 1}};
    ASSERT_NO_FATAL_FAILURE(serve(d, "d"));
    DvrConnectionInfo info;
    info.ip = QStringLiteral("127.0.0.1");
    info.port = d.port;
    info.username = QStringLiteral("ops");
    info.password = QStringLiteral("s3cret");

    manager->addDeviceConnectInfo(info);

    ASSERT_TRUE(spinUntil([&] { return treeModel()->rowCount() == 4 && loaded(3, 3); }));
    const QModelIndex added = recorderNode(3);
    EXPECT_EQ(added.data(40), "enable");
    EXPECT_TRUE(treeView()->isExpanded(added));
    EXPECT_EQ(camera(3, 1).data(40), "disable");
    EXPECT_EQ(camera(3, 2).data(34), "Stairs");
    for (int row = 0; row < 3; ++row) {
        EXPECT_TRUE(loaded(row, row == 0 ? 2 : row == 1 ? 4 : 1)) << "the others keep their cameras, " << row;
    }
    EXPECT_EQ(treeModel()->rowCount(recorderNode(1)), 4);
}

TEST_F(CameraTreeWindow, AStoppedRecorderIsGreyedAndCollapsedAndShowsItsCamerasWhenItServesAgain) {
    ASSERT_NO_FATAL_FAILURE(openLoaded());
    treeView()->expand(recorderNode(0));
    ASSERT_TRUE(treeView()->isExpanded(recorderNode(0)));

    a.emulator->kill();

    ASSERT_TRUE(spinUntil([&] { return greyed(0); }));
    EXPECT_FALSE(treeView()->isExpanded(recorderNode(0)));
    EXPECT_EQ(treeModel()->rowCount(recorderNode(0)), 2) << "the cameras stay, greyed";
    EXPECT_EQ(recorderNode(1).data(40), "enable");
    EXPECT_TRUE(window->getPendingDisconnectedDvrs().isEmpty());

    ASSERT_NO_FATAL_FAILURE(serve(a, "a"));

    ASSERT_TRUE(spinUntil([&] { return camera(0, 0).data(40) == "enable"; }));
    EXPECT_EQ(recorderNode(0).data(40), "enable");
    EXPECT_TRUE(showsFrame(camera(0, 0), kCameraImage, 0));
    EXPECT_EQ(camera(0, 1).data(40), "disable") << "the emulator's flag";
}

// Disconnects that come while a rebuild runs wait for it: one entry per recorder, greyed one per tick.
TEST_F(CameraTreeWindow, DisconnectsDuringARebuildAreGreyedAfterIt) {
    ASSERT_NO_FATAL_FAILURE(openLoaded());
    QList<QUuid> pendingInRebuild;
    QObject::connect(window.get(), &MainWindow::cameraTreeUpdate, window.get(), [&](QUuid) {
        if (!pendingInRebuild.isEmpty()) {
            return;
        }
        window->previewCameraTreeViewDisconnected(a.id);
        window->previewCameraTreeViewDisconnected(c.id);
        window->previewCameraTreeViewDisconnected(a.id);
        pendingInRebuild = window->getPendingDisconnectedDvrs();
    });

    window->updatePreviewCameraTree(b.id);

    ASSERT_TRUE(spinUntil([&] { return !pendingInRebuild.isEmpty(); }));
    EXPECT_EQ(pendingInRebuild, (QList<QUuid>{a.id, c.id}));
    EXPECT_FALSE(greyed(0));
    EXPECT_FALSE(greyed(2));
    ASSERT_TRUE(spinUntil([&] { return greyed(0) && greyed(2); }));
    EXPECT_EQ(recorderNode(1).data(40), "enable");
    EXPECT_TRUE(window->getPendingDisconnectedDvrs().isEmpty());
}

TEST_F(CameraTreeWindow, RefreshingOneCameraReadsOnlyItAndKeepsWhatTheTreeShowedOfTheOthers) {
    ASSERT_NO_FATAL_FAILURE(openLoaded());
    const size_t requestsBefore = settingRequests(b).size();
    // The flags of cameras 0, 1 and 3 change in the recorder meanwhile.
    for (const char* line :
         {"2100002/0/38/type=14:0\n", "2100002/1/38/type=14:1\n", "2100002/3/38/type=14:0\n"}) {
        ASSERT_EQ(b.emulator->control("POST", "/emulator/setting", line), 200) << line;
    }
    QSignalSpy updates(window.get(), &MainWindow::cameraTreeUpdate);

    window->updatePreviewCameraTree(b.id, 3);

    ASSERT_TRUE(spinUntil([&] { return updates.count() == 1; }));
    EXPECT_EQ(updates.at(0).at(0).value<QUuid>(), b.id);
    const std::vector<std::string> requests = settingRequests(b);
    const std::vector<std::string> refresh(requests.begin() + static_cast<long>(requestsBefore),
                                           requests.end());
    const std::vector<int> asked = testsupport::settingReadCameras(refresh);
    EXPECT_FALSE(asked.empty());
    EXPECT_EQ(std::count(asked.begin(), asked.end(), 3), static_cast<long>(asked.size()));
    EXPECT_EQ(camera(1, 0).data(40), "enable");
    EXPECT_EQ(camera(1, 1).data(40), "disable");
    EXPECT_EQ(camera(1, 2).data(45), "invisible");
    EXPECT_EQ(camera(1, 3).data(40), "disable");
    EXPECT_EQ(treeModel()->rowCount(recorderNode(1)), 4);
    EXPECT_TRUE(treeView()->isExpanded(recorderNode(1)));
    QCoreApplication::processEvents();
    EXPECT_EQ(updates.count(), 1);
}

} // namespace
} // namespace cameratreetest
