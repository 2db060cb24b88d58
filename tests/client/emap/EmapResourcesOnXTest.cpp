// The e-map frame in the edit mode with its resource tree on a virtual X display of its own, against the
// recorder emulator, looked at in a kept screenshot.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTest>

#include <sys/stat.h>

#include <cstdio>
#include <utility>

#include "EmapResourceFixture.h"
#include "ScreenShotOnX.h"
#include "WaitWithEvents.h"
#include "emap/UiEmap.h"
#include "emap/UiEmapIcon.h"
#include "emap/UiEmapTreeWidget.h"

namespace emaptest {
namespace {

using EmapResourcesOnX = EmapResourceFixture;

QRect onScreen(const QWidget* widget) {
    return {widget->mapToGlobal(QPoint(0, 0)), widget->size()};
}

QImage grabScreen() {
    return QGuiApplication::primaryScreen()->grabWindow(0).toImage();
}

TEST_F(EmapResourcesOnX, TheEditModeShowsTheMapWithItsIconsBesideTheResourceTree) {
    writeStore();
    makeFrame();
    frame->refreshRecorderResources(session.recorder);
    ASSERT_NO_FATAL_FAILURE(editMap(QStringLiteral("1.0.0")));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&mainWindow));
    // The IP camera and the recorder's first sensor stand on the map; their entries show the placed frame.
    ASSERT_TRUE(dropEntry(recorderEntry()->child(1), QPoint(label()->width() / 3, label()->height() / 3)));
    ASSERT_TRUE(dropEntry(recorderEntry()->child(2), QPoint(label()->width() / 2, label()->height() / 2)));
    frame->resourceTree->setCurrentItem(nullptr);

    // The screen once the tree's texts and the map with its icons are drawn; the place is read with each
    // screen, as the layout may still settle.
    QRect tree;
    QImage screen;
    testsupport::waitWithEvents([&] {
        tree = onScreen(frame->resourceTree);
        screen = grabScreen();
        return screentest::inkIn(screen, tree).pixels > 300 && screentest::colourCount(screen, tree) >= 8 &&
               screentest::colourCount(screen, onScreen(label())) >= 20;
    });
    const QString kept = screentest::keepScreen(screen.copy(onScreen(frame)), QStringLiteral(SCREENS_FOLDER),
                                                QStringLiteral("emap-resource-tree"));
    ASSERT_FALSE(kept.isEmpty());
    std::printf("screenshot: %s\n", qPrintable(kept));

    EXPECT_TRUE(onScreen(frame).contains(tree));
    // The recorder, its two cameras, the IP camera's sensors and relay and its own sensors and relay as text.
    EXPECT_GT(screentest::inkIn(screen, tree).pixels, 300);
    EXPECT_GE(screentest::colourCount(screen, tree), 8);
    // The world map with the two icons and the map name on it.
    EXPECT_GE(screentest::colourCount(screen, onScreen(label())), 20);
    EXPECT_LT(onScreen(label()).right(), tree.left());
}

// A fresh data folder and the emulator as the only recorder.
class EmapFreshOnX : public EmapResourceFixture {
protected:
    EmapFreshOnX() { unreachableFirst = false; }
};

// Pixels of the area close to white and close to black.
std::pair<int, int> whiteAndBlack(const QImage& screen, const QRect& area) {
    int white = 0;
    int black = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb pixel = screen.pixel(x, y);
            white += qRed(pixel) > 230 && qGreen(pixel) > 230 && qBlue(pixel) > 230 ? 1 : 0;
            black += qRed(pixel) < 40 && qGreen(pixel) < 40 && qBlue(pixel) < 40 ? 1 : 0;
        }
    }
    return {white, black};
}

TEST_F(EmapFreshOnX, ShowsMap1OnTheWorldMapAndPlacesTheRecorderDroppedFromTheResourceTree) {
    makeFrame();
    ASSERT_EQ(frame->mapTree->topLevelItemCount(), 8);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(frame->mapTree->topLevelItem(i)->text(0), QStringLiteral("Map %1").arg(i + 1));
    }
    EXPECT_EQ(frame->currentMapItem, frame->mapTree->topLevelItem(0));
    struct stat info {};
    ASSERT_EQ(::stat(dataFolder.dataFile("emap/world-map.jpg").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0644U);

    frame->setWindowStyleChanged(1);
    ASSERT_EQ(frame->frameMode(), UiEmap::kWideView);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&mainWindow));
    const QWidget* area = frame->findChild<QWidget*>(QStringLiteral("widgetSmall"));
    // "Map 1" in white outlined in black at the top left, and neither colour below it on the world map.
    // The screen once the name is drawn over the map and the map below it; the place is read with each
    // screen, as the frame's layout may still settle after the window is exposed.
    QRect name;
    QImage screen;
    testsupport::waitWithEvents([&] {
        name = QRect(area->mapToGlobal(QPoint(3, 5)), QSize(60, 20));
        screen = grabScreen();
        const auto [white, black] = whiteAndBlack(screen, name);
        const auto [whiteBelow, blackBelow] = whiteAndBlack(screen, name.translated(0, 40));
        return white > 20 && black > 20 && whiteBelow + blackBelow == 0 &&
               screentest::colourCount(screen, onScreen(label())) >= 4;
    });
    const QString kept = screentest::keepScreen(screen.copy(onScreen(frame)), QStringLiteral(SCREENS_FOLDER),
                                                QStringLiteral("emap-wide-view"));
    ASSERT_FALSE(kept.isEmpty());
    std::printf("screenshot: %s\n", qPrintable(kept));
    const auto [white, black] = whiteAndBlack(screen, name);
    EXPECT_GT(white, 20);
    EXPECT_GT(black, 20);
    const auto [whiteBelow, blackBelow] = whiteAndBlack(screen, name.translated(0, 40));
    EXPECT_EQ(whiteBelow + blackBelow, 0);
    EXPECT_GE(screentest::colourCount(screen, onScreen(label())), 4);

    frame->isAuthorized = [](int) { return true; };
    QTest::mouseClick(button("btnEdit"), Qt::LeftButton);
    ASSERT_EQ(frame->frameMode(), UiEmap::kEditMode);
    QTest::qWait(300);
    QTreeWidgetItem* recorder = frame->resourceTree->topLevelItem(0);
    ASSERT_EQ(frame->resourceTree->topLevelItemCount(), 1);
    EXPECT_EQ(recorder->text(0), "DVR 1");
    EXPECT_TRUE(draggable(recorder));
    ASSERT_TRUE(dropEntry(recorder, QPoint(label()->width() / 2, label()->height() / 2)));
    ASSERT_EQ(icons().size(), 1);
    EXPECT_EQ(dataOf(recorder).ServerUID, session.recorder);
    EXPECT_FALSE(draggable(recorder));
    EXPECT_EQ(shownFrame(recorder), 40);
    QTest::qWait(300);
    screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    EXPECT_FALSE(screentest::keepScreen(screen.copy(onScreen(frame)), QStringLiteral(SCREENS_FOLDER),
                                        QStringLiteral("emap-recorder-placed"))
                     .isEmpty());
}

} // namespace
} // namespace emaptest
