// The live page left for the setup page, with the real settings library behind the camera tree: back in live
// view its ports hold the same cameras, enabled and shown, and play again; playback opens the same cameras.
#include <QItemSelectionModel>
#include <QStackedWidget>

#include <chrono>
#include <string>
#include <vector>

#include "CameraTreeWindowFixture.h"
#include "interface/setup/user/CmsUserStore.h"
#include "interface/shell/CurrentUser.h"
#include "preview_playback/UiViewPageWidget.h"
#include "setup/UiTreeViewWidget.h"

namespace cameratreetest {
namespace {

using namespace std::chrono_literals;

constexpr int kWallCameras = 4;
constexpr int kFourPortDivision = 1;
// Indices of the pages in the stacked widget that modePage reads.
constexpr int kLiveViewPage = 0;
constexpr int kPlaybackPage = 1;
constexpr int kSetupPage = 2;

// One recorder with four analog cameras, connected and loaded into the tree before each test.
// Whether the wall plays is judged from the recorder's side, by the requests its emulator
// recorded, and the state of the ports by the texts of wallPorts.
class BackFromSetup : public CameraTreeWindowFixture {
protected:
    void SetUp() override {
        CameraTreeWindowFixture::SetUp();
        // Only the kind and the name are given; the enable, visible and audio flags keep their
        // default of 1, hence the "enabled 1" that the ports show later.
        a.cameras = {{false, "Gate"}, {false, "Hall"}, {false, "Yard"}, {false, "Dock"}};
        ASSERT_NO_FATAL_FAILURE(serve(a, "a"));
        ASSERT_NO_FATAL_FAILURE(connectAll({&a}));
        makeWindow();
        setCurrentUser(QString::fromLatin1(CmsUserStore::builtInAdministratorName));
        window->resize(1280, 720);
        window->show();
        ASSERT_TRUE(spinUntil([this] { return loaded(0, kWallCameras); }));
    }

    // The cameras dropped on the first ports of a four-port page, as the camera tree assigns them.
    void showCamerasOnFourPorts() const {
        // Node n holds camera n of the only recorder, and wallPorts reads the ports back in the
        // same order.
        ViewPortChannelInfo nodes[kWallCameras];
        for (int camera = 0; camera < kWallCameras; ++camera) {
            nodes[camera].NVR_ID = 0;
            nodes[camera].NVR_CH_ID = camera;
            nodes[camera].nvrUuid = a.id;
        }
        window->getViewPage()->setChannelTable(nodes, kWallCameras);
        window->getViewPage()->updatePortTitles(-1, ViewPageNodeAssign);
        window->updateDisplay(kFourPortDivision);
    }

    // Camera, enabled, shown and stream of the first ports.
    std::vector<std::string> wallPorts() const {
        // Each port becomes one text, so that a single comparison covers all its values and a
        // failure prints them: camera 2, enabled 1, mode 1 and stream 0 give "camera 2 enabled 1
        // mode 0x1 stream 0".
        const ViewPortChannelTable* table = window->getViewPage()->getChannelTable();
        std::vector<std::string> ports;
        for (int port = 0; port < kWallCameras; ++port) {
            const ViewPortChannelInfo& node = (*table)[static_cast<std::size_t>(port)];
            ports.push_back(QStringLiteral("camera %1 enabled %2 mode 0x%3 stream %4")
                                .arg(node.NVR_CH_ID)
                                .arg(node.cameraEnable)
                                .arg(node.connetOrDisplayMode, 0, 16)
                                .arg(node.streamMode)
                                .toStdString());
        }
        return ports;
    }

    std::vector<int> liveRequests() const {
        return testsupport::RecorderEmulatorProcess::liveVideoRequests(a.recordPath, kWallCameras);
    }
    // The counts are taken on entry, so only requests that come after the call matter. Every
    // camera must gain at least one: from 2, 2, 2, 2 the counts 3, 3, 3, 2 still wait for the last
    // camera, for 60 s at most.
    bool everyCameraAsksAgain() const {
        const std::vector<int> before = liveRequests();
        return spinUntil([&] {
            const std::vector<int> now = liveRequests();
            for (int camera = 0; camera < kWallCameras; ++camera) {
                if (now[camera] <= before[camera]) {
                    return false;
                }
            }
            return true;
        });
    }

    // The recorded-list requests with which playback opens a camera.
    int playbackListRequests() const {
        int opens = 0;
        for (const std::string& request : testsupport::RecorderEmulatorProcess::readRecord(a.recordPath)) {
            // rfind from position 0 can match only at the start, so this is a test for the prefix.
            opens += request.rfind("GET /Quor/PB/list/", 0) == 0 ? 1 : 0;
        }
        return opens;
    }
    // A failed ASSERT leaves only this function, so callers wrap it in ASSERT_NO_FATAL_FAILURE to
    // stop as well.
    void leaveTheWallForSetup() const {
        window->SwitchToSetupPage();
        ASSERT_EQ(modePage(), kSetupPage);
        ASSERT_TRUE(setupPageEntered());
    }

    int modePage() const { return window->findChild<QStackedWidget*>(QStringLiteral("stackModeControl"))->currentIndex(); }
    bool setupPageEntered() const {
        auto* tree = window->findChild<UiTreeViewWidget*>(QStringLiteral("widget_3"));
        // The page turns at once, but the setup tree gets its recorder and its selection through
        // events, so both are awaited before a test goes on.
        return spinUntil([tree, this] {
            return tree->getSystemSettingIndex(a.id).isValid() &&
                   tree->findChild<QTreeView*>()->selectionModel()->hasSelection();
        });
    }

    TreeRecorder a;
};

TEST_F(BackFromSetup, LiveViewPlaysTheSamePortsAgain) {
    showCamerasOnFourPorts();
    const std::vector<std::string> before = wallPorts();
    // Checks the starting state itself, since comparing before with after would also hold for
    // ports that were empty both times.
    ASSERT_EQ(before[0], "camera 0 enabled 1 mode 0x1 stream 0");
    ASSERT_TRUE(everyCameraAsksAgain()) << "the wall plays";

    ASSERT_NO_FATAL_FAILURE(leaveTheWallForSetup());

    window->on_btnPreview_clicked();

    ASSERT_EQ(modePage(), kLiveViewPage);
    EXPECT_EQ(wallPorts(), before);
    EXPECT_TRUE(everyCameraAsksAgain()) << "the four ports play again";
    // Compared once more after the streams have restarted, since their start could still change
    // the port table.
    EXPECT_EQ(wallPorts(), before);
}

TEST_F(BackFromSetup, PlaybackOpensTheWallsCameras) {
    showCamerasOnFourPorts();
    ASSERT_NO_FATAL_FAILURE(leaveTheWallForSetup());
    // Counted only once the setup page is entered, so that earlier list requests do not pass for
    // those of playback.
    const int opensBefore = playbackListRequests();

    window->on_btnPlayback_clicked();

    ASSERT_EQ(modePage(), kPlaybackPage);
    // The total must grow by at least one request per camera: with 2 before, 6 or more are needed.
    EXPECT_TRUE(spinUntil([&] { return playbackListRequests() >= opensBefore + kWallCameras; }))
        << "the four cameras' recordings are not opened";
}

} // namespace
} // namespace cameratreetest
