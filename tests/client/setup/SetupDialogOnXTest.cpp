// A setup dialog drawn on a virtual X display by the helper program, looked at in a screenshot.
#include "ScopedDataFolder.h"
#include "VirtualDisplay.h"
#include "WindowProgramScreen.h"

#include <QImage>
#include <QRect>

#include <gtest/gtest.h>

TEST(SetupDialogOnX, TheDialogIsFramedByOneBlackPixelColumnOnEachSide) {
    testsupport::ScopedDataFolder dataFolder;
    testsupport::VirtualDisplay display(QStringLiteral("1280x720x24"));
    ASSERT_TRUE(display.isRunning()) << "Xvfb did not start";
    const testsupport::WindowProgramScreen shown = testsupport::grabWindowProgramScreen(
        display, QStringLiteral(OUTSIDE_LEAKS_FILE), QStringLiteral("setup-dialog-window"));
    // A fatal failure inside the helper only returns from it, so it is checked for here.
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(shown.numbers.size(), 4);
    const QRect place = shown.placeAt(0);
    const QImage& screen = shown.screen;
    ASSERT_FALSE(screen.isNull());
    const QRgb black = qRgb(0, 0, 0);
    // Samples every twentieth row, away from the top and bottom edges. With top 150 and height
    // 300, bottom() is 449 and the rows run from 180 to 420.
    for (int y = place.top() + 30; y < place.bottom() - 10; y += 20) {
        // The mask drops the alpha byte. right() is left + width - 1, the last column inside the
        // dialog, so right() - 1 is the neighbour that must not be black.
        EXPECT_EQ(screen.pixel(place.left(), y) & 0xffffff, black & 0xffffff) << y;
        EXPECT_EQ(screen.pixel(place.right(), y) & 0xffffff, black & 0xffffff) << y;
        EXPECT_NE(screen.pixel(place.left() + 1, y) & 0xffffff, black & 0xffffff) << y;
        EXPECT_NE(screen.pixel(place.right() - 1, y) & 0xffffff, black & 0xffffff) << y;
    }
}
