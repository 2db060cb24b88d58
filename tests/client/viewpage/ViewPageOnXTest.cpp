// The view page on a virtual X display of the program's own: the port rectangles of a large-port mode as
// the X server shows them, a camera of the recorder emulator dropped on a port with the real connection
// manager (and its live picture played into the port), and the voice button's commands on the local
// channel's host program.
#include <gtest/gtest.h>

#include <QDropEvent>
#include <QGuiApplication>
#include <QLocalSocket>
#include <QMainWindow>
#include <QMimeData>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <set>

#include "PagePreviewHarness.h"
#include "PortMenuDriver.h"
#include "RecorderEmulatorProcess.h"
#include "ScreenShotOnX.h"
#include "SelectedRecorderSession.h"
#include "ViewPageFixture.h"
#include "WaitWithEvents.h"
#include "core/IPCClient.h"
#include "core/IfGlobalObjects.h"
#include "interface/preview_playback/common/IfPreviewCameraTree.h"
#include "interface/shell/UiGlobalHolder.h"
#include "preview_playback/UiViewItemWidget.h"
#include "preview_playback/UiViewOutputWidget.h"
#include "widgets/UiTitleBarButton.h"

namespace {

using viewpagetest::PagePreviewHarness;
using viewpagetest::PageSignals;
using viewpagetest::PortMenuDriver;
using viewpagetest::ViewPageFixture;
using namespace std::chrono_literals;

// How long a program may take to start when the machine is busy (sanitizer builds start slowly).
constexpr std::chrono::seconds kStartPatience{30};
// The item data role under which openRecorderWithTree writes the tree's camera count on the
// recorder's row.
constexpr int kCameraListCountRole = 38;

// Each test gets a fresh object of this class, while the global objects it touches outlive the
// test, so TearDown must undo what was set in them. The helpers use fatal assertions, which only
// leave the helper itself; callers wrap them in ASSERT_NO_FATAL_FAILURE to stop the test as well.
class ViewPageOnX : public ViewPageFixture {
protected:
    static void showAndWait(QWidget& page) {
        // The offset from the screen's corner makes page and screen coordinates differ, so a test
        // must go through mapToGlobal. The 800 x 600 size is what the expected port rectangles are
        // worked out from.
        page.move(40, 40);
        page.resize(800, 600);
        page.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
        // Exposure only tells that the window is on the screen, not that each port has finished
        // painting. The tests read real screen pixels, so the page gets some more time in the
        // event loop.
        QTest::qWait(300);
    }

    void TearDown() override {
        // Tests that never open a recorder session leave the manager null, and then there is
        // nothing to close.
        if (session.manager != nullptr) {
            session.close();
        }
        // The global holder outlives this fixture, so its pointer to the mainWindow member must go
        // before that member is destroyed.
        UiGlobalHolder::getInstance()->setMainWindow(nullptr);
        ViewPageFixture::TearDown();
    }

    // The emulator's recorder connected through the connection manager, and its cameras in the camera tree
    // registered as the main window registers it.
    void openRecorderWithTree() {
        const std::string data = CAMERA_TREE_DATA;
        // The cameras' stream counts come from their capability files, chosen only while a main window exists.
        for (const char* name : {"QCam_List.xml", "QCam_Dome-2.xml", "QCam_Bullet-4.xml", "QCam_Box-1.xml"}) {
            // The files go where the program looks for its cached capabilities. copy_file fails
            // when its target exists and does not create folders, so this needs a data folder that
            // does not hold these files yet, and the folders have to be made first.
            const std::filesystem::path cached =
                dataFolder.dataFile(std::string("capability/T2IP_T0_M1_4.5.6/") + name);
            std::filesystem::create_directories(cached.parent_path());
            std::filesystem::copy_file(data + "/" + name, cached);
        }
        // This has to come before the tree is asked for its cameras below; otherwise their stream
        // counts would not come from the copied files.
        UiGlobalHolder::getInstance()->setMainWindow(&mainWindow);
        // The emulator is started with port 0, and the port the session connects to is read back
        // from it, so no fixed number can clash with another program.
        emulator = std::make_unique<testsupport::RecorderEmulatorProcess>(std::vector<std::string>{
            "--user", "ops:s3cret", "--port", "0", "--setting-file", data + "/recorder.txt", "--setting-reply-file",
            data + "/replies.txt"});
        ASSERT_TRUE(emulator->started());
        ASSERT_NO_FATAL_FAILURE(session.open(emulator->port()));

        IfPreviewCameraTree tree;
        QList<PreviewServerItemInfo> servers;
        tree.getServerItems(servers);
        // Exactly one recorder is expected, which makes servers[0] valid and puts the recorder at
        // row 0 of the model.
        ASSERT_EQ(servers.size(), 1);
        QList<PreviewCameraItemInfo> cameras;
        tree.getCameraItems(servers[0], cameras, -1, false);
        ASSERT_EQ(cameras.size(), 4);
        showTree(session.recorder, cameras);
        // The count is read only after getCameraItems has run on the same tree object, and written
        // once showTree has filled the model, because index(0, 0) needs an existing row.
        model->setData(model->index(0, 0), tree.cameraCount, kCameraListCountRole);
    }

    // The drag payload of camera row `camera` of the recorder.
    QByteArray cameraNode(int camera) const {
        // mimeData hands over a new object that the caller must delete, hence the unique_ptr. The
        // returned byte array holds its own share of the data and stays valid afterwards. Camera
        // rows are children of the recorder's row, and valid ones run from 0 to 3.
        std::unique_ptr<QMimeData> mime(model->mimeData({model->index(camera, 0, model->index(0, 0))}));
        return mime->data(QString::fromLatin1(UiPreviewCameraTreeModel::kMimeType));
    }

    // Sends the two events straight to the port instead of running a real drag. sendEvent returns
    // after the handlers have run, so a caller can check the page's state at once, and the payload
    // on the stack outlives both events. The enter event comes first, as in a real drag, where a
    // widget has to accept the drag before it is given the drop.
    static void dropOn(UiViewItemWidget* port, const QByteArray& data) {
        QMimeData mime;
        mime.setData(QString::fromLatin1(UiPreviewCameraTreeModel::kMimeType), data);
        const QPoint middle = port->getOutputWidget()->geometry().center();
        QDragEnterEvent enter(middle, Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(port, &enter);
        QDropEvent event(middle, Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(port, &event);
    }

    // Members are destroyed in reverse order: the session goes before the emulator it talks to,
    // and the main window goes last.
    QMainWindow mainWindow;
    std::unique_ptr<testsupport::RecorderEmulatorProcess> emulator;
    setuptest::SelectedRecorderSession session;
};

// The mode lays its ports on a 4 x 4 grid, so on an 800 x 600 page a cell is 200 x 150 and the
// large port, two cells wide and high, is 400 x 300.
TEST_F(ViewPageOnX, ModeFiveShowsOneLargePortAndTwelveSmallOnes) {
    UiViewPageWidget page(5, 36, nullptr);
    ASSERT_NO_FATAL_FAILURE(showAndWait(page));

    // Window 0 means the whole screen, so the image uses global coordinates and a rectangle moved
    // by mapToGlobal can be looked up in it directly.
    const QImage screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    const QString kept = screentest::keepScreen(screen, QStringLiteral(SCREENS_FOLDER), QStringLiteral("view-page-mode5"));
    ASSERT_FALSE(kept.isEmpty());
    std::printf("screenshot: %s\n", qPrintable(kept));

    EXPECT_EQ(page.getPortGeometry(0, false), QRect(0, 0, 400, 300));
    int smallPorts = 0;
    for (int port = 1; port < page.getPortCount(); ++port) {
        const QRect rect = page.getPortGeometry(port, false);
        if (!page.isPortVisible(port)) {
            continue;
        }
        SCOPED_TRACE(port);
        ++smallPorts;
        EXPECT_EQ(rect.size(), QSize(200, 150));
        // Titles count from one and ports from zero: port 1 is titled "CH 2".
        EXPECT_EQ(page.getPortTitle(port), QStringLiteral("CH %1").arg(port + 1));
        // The title bar is drawn: more than one colour in it.
        const QRect titleBar(page.mapToGlobal(rect.topLeft()), QSize(rect.width(), 20));
        EXPECT_GT(screentest::colourCount(screen, titleBar), 1);
    }
    // One large port and twelve small ones use up ports 0 to 12, so port 13 is the first hidden
    // one.
    EXPECT_EQ(smallPorts, 12);
    EXPECT_FALSE(page.isPortVisible(13));
}

TEST_F(ViewPageOnX, ACameraWithTwoStreamsDroppedFromTheRecorderStartsOnItsSecondStream) {
    ASSERT_NO_FATAL_FAILURE(openRecorderWithTree());
    // Made after the session, so that it shares the connection manager that knows the recorder.
    UiViewPageWidget page(1, 36, nullptr);
    ASSERT_NO_FATAL_FAILURE(showAndWait(page));
    PageSignals seen(page);
    // "Lobby" at row 0 has two streams.
    dropOn(page.getPort(3), cameraNode(0));

    // A reference into the page's channel table, not a copy, so the checks after the menu see what
    // the menu changed.
    const ViewPortChannelInfo& record = (*page.getChannelTable())[3];
    EXPECT_EQ(record.nvrUuid, session.recorder);
    EXPECT_EQ(record.NVR_CH_ID, 0);
    EXPECT_EQ(record.streamCount, 2);
    // Stream modes count from zero, so 1 is the second stream. The user's own choice is still 0
    // here, because the page picked the stream by itself.
    EXPECT_EQ(record.streamMode, 1);
    EXPECT_EQ(record.userStreamSelected, 0);
    EXPECT_EQ(record.cameraEnable, 1);
    EXPECT_EQ(record.connetOrDisplayMode, 1);
    EXPECT_EQ(page.getPortTitle(3), QStringLiteral("Lobby"));
    // The comparison covers the order as well: an additional, missing or swapped signal fails it.
    EXPECT_EQ(seen.channelWork(), (QStringList{"startPreview(-1)", "channelInfoUpdated(3)", "callUpdatedPosSetting()",
                                               "sendLivePlaybackSignal(3,0)"}));

    seen.clear();
    {
        // The driver is made before the signal so that it is ready when the menu opens, and it is
        // given the entries to choose from the outside in. The checks that follow rely on the menu
        // having been dealt with by the time the emit returns.
        PortMenuDriver driver({QStringLiteral("Stream Selection"), QStringLiteral("Stream 1")});
        emit page.getPort(3)->showMenu(page.getPort(3)->mapToGlobal(QPoint(60, 60)));
        ASSERT_TRUE(driver.opened());
    }
    // The entry "Stream 1" is stream mode 0, and the choice is now marked as the user's own.
    EXPECT_EQ(record.streamMode, 0);
    EXPECT_EQ(record.userStreamSelected, 1);
    EXPECT_EQ(seen.channelWork(), QStringList{"switchStreaming(3)"});
}

TEST_F(ViewPageOnX, ACameraDroppedOnALivePageShowsItsMovingPictureUnderItsName) {
    ASSERT_NO_FATAL_FAILURE(openRecorderWithTree());
    UiViewPageWidget page(1, 36, nullptr);
    ASSERT_NO_FATAL_FAILURE(showAndWait(page));
    // The harness is in place before the drop, so that it is there when the drop starts the
    // preview.
    PagePreviewHarness harness(page);
    // "Till" at row 2 plays the first stream, the one the emulator offers.
    dropOn(page.getPort(0), cameraNode(2));
    const ViewPortChannelInfo& record = (*page.getChannelTable())[0];
    ASSERT_EQ(record.NVR_CH_ID, 2);
    ASSERT_EQ(record.streamMode, 0);

    rendertest::FrameWall& wall = harness.wall();
    // Frames arrive only while events are processed, so the test waits with a running event loop.
    // Asking for five shows a continuing stream and not just a first picture.
    ASSERT_TRUE(testsupport::waitWithEvents([&] { return wall.frames(0) >= 5; }))
        << wall.frames(0) << " frames";
    // An exact set: a frame from another recorder channel in this port would add a second number
    // and fail.
    EXPECT_EQ(wall.channels(0), std::set<int>{2});

    // With true the rectangle is that of the video area, with false that of the whole port; the
    // title bar below is the strip between their top edges.
    const QRect video = page.getPortGeometry(0, true);
    const QRect onScreen(page.mapToGlobal(video.topLeft()), video.size());
    const auto grab = [] { return QGuiApplication::primaryScreen()->grabWindow(0).toImage(); };
    const QImage before = grab();
    QImage now;
    // Only the port's video area is compared, so a change elsewhere on the screen does not count
    // as movement. The last grab stays in now and serves for the kept screenshot and the colour
    // checks.
    EXPECT_TRUE(testsupport::waitWithEvents([&] {
        now = grab();
        return now.copy(onScreen) != before.copy(onScreen);
    })) << "the picture does not move";
    const QString kept = screentest::keepScreen(now, QStringLiteral(SCREENS_FOLDER), QStringLiteral("view-page-live"));
    ASSERT_FALSE(kept.isEmpty());
    std::printf("screenshot: %s\n", qPrintable(kept));
    EXPECT_GE(screentest::colourCount(now, onScreen), 4) << "no picture in the port";

    EXPECT_EQ(page.getPortTitle(0), QStringLiteral("Till"));
    const QRect port = page.getPortGeometry(0, false);
    const QRect titleBar(page.mapToGlobal(port.topLeft()), QSize(port.width(), video.top() - port.top()));
    // Guards the next check, which would mean nothing for an empty strip.
    EXPECT_GT(titleBar.height(), 0);
    EXPECT_GT(screentest::colourCount(now, titleBar), 1);
    // The other shown ports hold no camera and get no stream.
    for (int other = 1; other < 4; ++other) {
        EXPECT_EQ(wall.frames(other), 0) << other;
    }
}

TEST_F(ViewPageOnX, TurningAVoiceOnTellsTheOtherClientsOnTheLocalChannel) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // Qt puts local sockets in the temporary folder, and a child process inherits the environment.
    // Setting the variable before the host and the clients start makes them meet in this folder,
    // apart from other runs on the same machine.
    qputenv("TMPDIR", folder.path().toUtf8());
    QProcess host;
    host.start(QStringLiteral("./local-channel-host"), {});
    ASSERT_TRUE(host.waitForStarted());
    // A started process need not be listening yet, so a new probe socket is tried until one gets
    // through.
    ASSERT_TRUE(testsupport::waitWithEvents(
        [] {
            QLocalSocket probe;
            probe.connectToServer(QStringLiteral("QV7100_IPC"));
            return probe.waitForConnected(100);
        },
        kStartPatience));
    // Declared before the client whose handler appends to it by reference, so it is destroyed
    // after that client.
    QList<QPair<int, QString>> received;
    IPCClient other(QStringLiteral("127.0.1.1"), 888, IfGlobalObjects::kConsoleClientKind);
    QObject::connect(&other, &IPCClient::recvCmd, [&](int id, const QString& text) { received.append({id, text}); });
    // The listener must be connected before the first click, or it could miss commands.
    ASSERT_TRUE(testsupport::waitWithEvents([&] { return other.isConnected(); }, kStartPatience));

    UiViewPageWidget page(1, 36, nullptr);
    // The page sends through the program's global client, which connects in its own time; clicking
    // earlier could find no connection.
    ASSERT_TRUE(testsupport::waitWithEvents(
        [] { return IfGlobalObjects::getInstance()->getIpcClient()->isConnected(); }, kStartPatience));
    // Port 5 gets its voice first, so that the click on port 2 has to turn one voice off and
    // another on. The commands of this first click are awaited and dropped, so they can't mix with
    // those checked below.
    page.getPort(5)->getIndicatorButton(UiViewItemWidget::VoiceButton)->click();
    ASSERT_TRUE(testsupport::waitWithEvents([&] { return received.size() >= 2; }));
    received.clear();

    PageSignals seen(page);
    page.getPort(2)->getIndicatorButton(UiViewItemWidget::VoiceButton)->click();
    EXPECT_EQ(seen.all(), (QStringList{"sendAudioSignal(5,0)", "sendAudioSignal(2,1)"}));
    EXPECT_TRUE(testsupport::waitWithEvents([&] { return received.size() >= 2; }));
    // Nothing more comes.
    QTest::qWait(300);
    const QList<QPair<int, QString>> expected{{2001, QString()}, {2004, QString()}};
    EXPECT_EQ(received, expected);

    // Waiting after the kill lets the process end before its QProcess object and the socket folder
    // are destroyed.
    host.kill();
    host.waitForFinished();
}

} // namespace
