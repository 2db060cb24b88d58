// The e-map frame in the edit mode with its resource tree on a virtual X display of its own, against the
// recorder emulator, looked at in a kept screenshot.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTest>

#include <cstdio>

#include "EmapResourceFixture.h"
#include "ScreenShotOnX.h"
#include "emap/UiEmap.h"
#include "emap/UiEmapTreeWidget.h"

namespace emaptest {
namespace {

using EmapResourcesOnX = EmapResourceFixture;

QRect onScreen(const QWidget* widget) {
    return {widget->mapToGlobal(QPoint(0, 0)), widget->size()};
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
    QTest::qWait(300);

    const QImage screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    const QString kept = screentest::keepScreen(screen.copy(onScreen(frame)), QStringLiteral(SCREENS_FOLDER),
                                                QStringLiteral("emap-resource-tree"));
    ASSERT_FALSE(kept.isEmpty());
    std::printf("screenshot: %s\n", qPrintable(kept));

    const QRect tree = onScreen(frame->resourceTree);
    EXPECT_TRUE(onScreen(frame).contains(tree));
    // The recorder, its two cameras, the IP camera's sensors and relay and its own sensors and relay as text.
    EXPECT_GT(screentest::inkIn(screen, tree).pixels, 300);
    EXPECT_GE(screentest::colourCount(screen, tree), 8);
    // The world map with the two icons and the map name on it.
    EXPECT_GE(screentest::colourCount(screen, onScreen(label())), 20);
    EXPECT_LT(onScreen(label()).right(), tree.left());
}

} // namespace
} // namespace emaptest
