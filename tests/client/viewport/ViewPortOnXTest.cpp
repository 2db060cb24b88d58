// A view port on a real X display: its title bar as the X server shows it, and a camera node of the camera
// tree, filled from the recorder emulator, dropped onto it.
#include <gtest/gtest.h>

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMimeData>
#include <QScreen>
#include <QTest>
#include <QTreeView>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <memory>

#include "RecorderEmulatorProcess.h"
#include "ScopedDataFolder.h"
#include "ScreenShotOnX.h"
#include "SelectedRecorderSession.h"
#include "WaitWithEvents.h"
#include "interface/preview_playback/common/IfPreviewCameraTree.h"
#include "preview_playback/UiDigitalPtz.h"
#include "preview_playback/UiDigitalPtzSub.h"
#include "preview_playback/UiPreviewCameraTreeModel.h"
#include "preview_playback/UiViewItemWidget.h"
#include "preview_playback/UiViewOutputWidget.h"
#include "widgets/UiTitleBarButton.h"
#include "widgets/UiTitleWidget.h"

namespace {

// A place on the screen.
QRect onScreen(const QWidget* widget) {
    return QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size());
}

// Takes the picture from the screen and not from the widget, so whatever covers the port shows
// too. Using onScreen() positions as pixel positions in it relies on an unscaled primary screen
// that starts at 0, 0.
QImage grabScreen() {
    return QGuiApplication::primaryScreen()->grabWindow(0).toImage();
}

class ViewPortOnX : public ::testing::Test {
protected:
    void SetUp() override {
        port.move(40, 40);
        port.resize(320, 240);
        port.show();
        // Until the window is exposed the screen may not show it at all. A failed assertion in
        // SetUp() also keeps the test body from running.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&port));
        QTest::qWait(300);
    }

    // The events go straight to the port and bypass the X drag protocol; what is real here is the
    // window, not the mouse drag.
    void drop(const QByteArray& data) {
        QMimeData mime;
        mime.setData(QStringLiteral("application/vnd.text.list"), data);
        const QPoint middle = port.getOutputWidget()->geometry().center();
        QDragEnterEvent enter(middle, Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&port, &enter);
        QDropEvent event(middle, Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&port, &event);
    }

    UiViewItemWidget port{nullptr, QStringLiteral("CH 5"), false, 4};
};

TEST_F(ViewPortOnX, TheTitleBarHoldsMotionTitleVoiceAndLivePlaybackInARow) {
    const UiTitleWidget* titleBar = port.getTitleWidget();
    const QRect bar = onScreen(titleBar);
    const QLabel* title = titleBar->findChild<QLabel*>();
    ASSERT_NE(title, nullptr);
    const QRect motion = onScreen(port.getIndicatorButton(UiViewItemWidget::MotionButton));
    const QRect voice = onScreen(port.getIndicatorButton(UiViewItemWidget::VoiceButton));
    const QRect playback = onScreen(port.getIndicatorButton(UiViewItemWidget::LivePlaybackButton));
    const QRect text = onScreen(title);
    const QRect buttons[] = {motion, voice, playback};
    // The screen once the bar's buttons and title are drawn.
    QImage screen;
    // Drawing reaches the screen some time after show(), so the screen is grabbed again until all
    // three buttons and the title are visible. The last grab stays in the variable, and the checks
    // below read that same picture.
    testsupport::waitWithEvents([&] {
        screen = grabScreen();
        return std::all_of(
                   std::begin(buttons), std::end(buttons),
                   [&](const QRect& button) { return screentest::colourCount(screen, button) > 4; }) &&
               screentest::inkIn(screen, text.adjusted(0, -3, 0, 3)).pixels > 20;
    });
    // Saved before the layout checks, so a failing one still leaves a picture to look at.
    const QString kept =
        screentest::keepScreen(screen, QStringLiteral(SCREENS_FOLDER), QStringLiteral("view-port"));
    ASSERT_FALSE(kept.isEmpty());
    std::printf("screenshot: %s\n", qPrintable(kept));

    EXPECT_EQ(bar.height(), 20);
    EXPECT_EQ(bar.width(), 320);
    for (const QRect& button : buttons) {
        EXPECT_EQ(button.size(), QSize(20, 20));
        EXPECT_EQ(button.top(), bar.top());
        // The button's picture: a box with a sign on it, over the bar's background.
        EXPECT_GT(screentest::colourCount(screen, button), 4);
    }
    EXPECT_EQ(motion.left(), bar.left());
    EXPECT_LT(motion.right(), text.left());
    EXPECT_LT(text.right(), voice.left());
    EXPECT_LT(voice.right(), playback.left());
    // right() is the last pixel inside a rectangle, left + width - 1, so equal values mean that
    // the button ends flush with the bar, without a gap or overlap.
    EXPECT_EQ(playback.right(), bar.right());
    EXPECT_FALSE(port.getIndicatorButton(UiViewItemWidget::MotionButton)->isEnabled());
    // The outlined title: white strokes over the bar's dark background, within its first hundred pixels.
    const screentest::Ink ink = screentest::inkIn(screen, text.adjusted(0, -3, 0, 3));
    EXPECT_GT(ink.pixels, 20);
    EXPECT_LT(ink.extent.width(), 100);
    // The video area takes what the bar leaves: 240 - 20 = 220 pixels high. The + 1 is needed
    // because bottom() is the bar's own last row.
    EXPECT_EQ(onScreen(port.getOutputWidget()), QRect(bar.left(), bar.bottom() + 1, 320, 220));
}

TEST_F(ViewPortOnX, TheMiniMapOfAZoomedPortShowsOverThePicture) {
    // An unzoomed port has updates of its video area switched off. The same check at the end makes
    // sure that leaving the zoom brings this state back.
    EXPECT_FALSE(port.getOutputWidget()->updatesEnabled());
    port.setDigitalPtz(true);
    ASSERT_TRUE(port.getOutputWidget()->setZoomState(QPointF(0.25, 0.25), QPointF(0.5, 0.5)));
    UiDigitalPtzSub* miniMap = port.getOutputWidget()->getDigitalPtz()->miniMap();
    ASSERT_TRUE(miniMap->isVisible());

    // The frame's red fill shows around the white visible part.
    const QRect map = onScreen(miniMap);
    QImage screen;
    testsupport::waitWithEvents([&] {
        screen = grabScreen();
        // Five pixels in from the corner lies in the frame, outside the white part. The wait ends
        // once that pixel is red, so the picture kept below shows the map drawn.
        return screen.pixelColor(map.left() + 5, map.top() + 5) == QColor(255, 0, 0);
    });
    screentest::keepScreen(screen, QStringLiteral(SCREENS_FOLDER), QStringLiteral("view-port-zoomed"));
    EXPECT_EQ(map.size(), QSize(80, 55));
    EXPECT_EQ(screen.pixelColor(map.left() + 5, map.top() + 5), QColor(255, 0, 0));

    port.setDigitalPtz(false);
    EXPECT_FALSE(port.getOutputWidget()->updatesEnabled());
}

TEST_F(ViewPortOnX, ACameraNodeFilledFromTheRecorderStartsItsCameraHere) {
    testsupport::ScopedDataFolder dataFolder;
    const std::string data = CAMERA_TREE_DATA;
    // Port 0 lets the system choose a free port, so test runs do not collide; emulator.port() then
    // gives the session the real one.
    testsupport::RecorderEmulatorProcess emulator({"--user", "ops:s3cret", "--port", "0", "--setting-file",
                                                   data + "/recorder.txt", "--setting-reply-file",
                                                   data + "/replies.txt"});
    ASSERT_TRUE(emulator.started());
    setuptest::SelectedRecorderSession session;
    // A fatal failure inside open() returns only from open(). This wrapper stops the test too,
    // instead of letting it go on with a session that is not open.
    ASSERT_NO_FATAL_FAILURE(session.open(emulator.port()));

    // From here the data takes the whole way: the recorder's answers become server and camera
    // items, the model turns the chosen node into drag data, and the port reads that back into a
    // setCamera signal.
    IfPreviewCameraTree tree;
    QList<PreviewServerItemInfo> servers;
    tree.getServerItems(servers);
    ASSERT_EQ(servers.size(), 1);
    QList<PreviewCameraItemInfo> cameras;
    tree.getCameraItems(servers[0], cameras, -1, false);
    ASSERT_EQ(cameras.size(), 4);
    UiPreviewCameraTreeModel model(QStringList{"Title", "Description"});
    model.addServerItem(servers[0], cameras);
    QList<QVariantList> setCameras;
    QObject::connect(&port, &UiViewItemWidget::setCamera,
                     [&](int recorder, int camera, int index, QUuid uuid) {
                         setCameras << QVariantList{recorder, camera, index, uuid};
                     });

    // The analog camera "Till" at row 2, camera id 2.
    std::unique_ptr<QMimeData> mime(model.mimeData({model.index(2, 0, model.index(0, 0))}));
    drop(mime->data(QStringLiteral("application/vnd.text.list")));
    QTest::qWait(200);
    // Closed before the assertions, since a failed ASSERT leaves the test at once and would skip a
    // close placed after them.
    session.close();

    ASSERT_EQ(setCameras.size(), 1);
    // The recorder index and uuid are compared with what the tree and the session reported, not
    // with fixed values; 2 is the camera id and 4 the port.
    EXPECT_EQ(setCameras[0], (QVariantList{servers[0].index, 2, 4, session.recorder}));
    EXPECT_EQ(port.getTitle(), "Till");
    const QImage screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    screentest::keepScreen(screen, QStringLiteral(SCREENS_FOLDER), QStringLiteral("view-port-camera"));
}

} // namespace
