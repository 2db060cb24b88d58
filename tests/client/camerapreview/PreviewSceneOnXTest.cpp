// The preview scene drawn in a real window on a virtual X display, looked at in a screenshot.
#include "ScopedDataFolder.h"
#include "VirtualDisplay.h"
#include "WindowProgramScreen.h"

#include <QColor>
#include <QImage>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

bool near(QColor shown, QColor wanted, int tolerance = 8) {
    return std::abs(shown.red() - wanted.red()) <= tolerance && std::abs(shown.green() - wanted.green()) <= tolerance &&
           std::abs(shown.blue() - wanted.blue()) <= tolerance;
}

// Whether any pixel of the column x between the rows top and bottom (scene units) shows the colour.
bool columnShows(const QImage& screen, QPoint origin, int x, int top, int bottom, QColor wanted) {
    for (int y = top; y <= bottom; ++y) {
        if (near(screen.pixelColor(origin + QPoint(x, y)), wanted)) {
            return true;
        }
    }
    return false;
}

TEST(PreviewSceneOnX, DrawsTranslucentRectanglesAndTheCrossLineWithItsArrows) {
    testsupport::ScopedDataFolder dataFolder;
    testsupport::VirtualDisplay display(QStringLiteral("800x600x24"));
    ASSERT_TRUE(display.isRunning()) << "Xvfb did not start";
    const testsupport::WindowProgramScreen shown = testsupport::grabWindowProgramScreen(
        display, QStringLiteral(OUTSIDE_LEAKS_FILE), QStringLiteral("camera-preview-window"));
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(shown.numbers.size(), 2);
    const QPoint origin(shown.numbers[0], shown.numbers[1]);
    const QImage& screen = shown.screen;
    ASSERT_FALSE(screen.isNull());
    const auto at = [&](int x, int y) { return screen.pixelColor(origin + QPoint(x, y)); };

    // Grey background, and (200, 0, 0) at alpha 80 over it inside rectangle 1.
    EXPECT_TRUE(near(at(300, 250), QColor(160, 160, 164))) << at(300, 250).name().toStdString();
    EXPECT_TRUE(near(at(25, 15), QColor(173, 110, 113))) << at(25, 15).name().toStdString();
    // Its opaque outline on the right side.
    EXPECT_TRUE(near(at(50, 15), QColor(200, 0, 0))) << at(50, 15).name().toStdString();
    // Both arrows of line 21 filled, one on each side of the line.
    EXPECT_TRUE(near(at(64, 86), QColor(200, 0, 0))) << at(64, 86).name().toStdString();
    EXPECT_TRUE(near(at(86, 64), QColor(200, 0, 0))) << at(86, 64).name().toStdString();
    // The band's translucent outline over rectangle 2's green.
    EXPECT_TRUE(columnShows(screen, origin, 78, 70, 79, QColor(138, 118, 77)));
}

} // namespace
