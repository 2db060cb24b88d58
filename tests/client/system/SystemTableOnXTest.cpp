// A table of the model with both delegates drawn on a virtual X display by the helper program, from the
// program folder where the check and bar images lie, looked at in a screenshot.
#include "ScopedDataFolder.h"
#include "VirtualDisplay.h"
#include "WindowProgramScreen.h"

#include <QColor>
#include <QImage>

#include <gtest/gtest.h>

namespace {

bool near(QRgb pixel, const QColor& expected) {
    const int tolerance = 24;
    return qAbs(qRed(pixel) - expected.red()) <= tolerance && qAbs(qGreen(pixel) - expected.green()) <= tolerance &&
           qAbs(qBlue(pixel) - expected.blue()) <= tolerance;
}

QString describe(QRgb pixel) {
    return QStringLiteral("(%1, %2, %3)").arg(qRed(pixel)).arg(qGreen(pixel)).arg(qBlue(pixel));
}

} // namespace

TEST(SystemTableOnX, TheCheckImagesAndBarsAreDrawn) {
    testsupport::ScopedDataFolder dataFolder;
    testsupport::VirtualDisplay display(QStringLiteral("1024x600x24"));
    ASSERT_TRUE(display.isRunning()) << "Xvfb did not start";
    const testsupport::WindowProgramScreen shown = testsupport::grabWindowProgramScreen(
        display, QStringLiteral(OUTSIDE_LEAKS_FILE), QStringLiteral("system-table-window"));
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(shown.numbers.size(), 8);
    QList<QPoint> points;
    for (int pair = 0; pair < 4; ++pair) {
        points.append(QPoint(shown.numbers[2 * pair], shown.numbers[2 * pair + 1]));
    }
    const QImage& screen = shown.screen;
    ASSERT_FALSE(screen.isNull());
    const QRgb checked = screen.pixel(points[0]);
    const QRgb unchecked = screen.pixel(points[1]);
    EXPECT_NE(checked & 0xffffff, unchecked & 0xffffff);
    // The mark of "SelectIcon/2-up.png" crosses the centre; "1-up.png" is white there.
    EXPECT_LT(qGray(checked), 128) << describe(checked).toStdString();
    EXPECT_GT(qGray(unchecked), 200) << describe(unchecked).toStdString();
    // At 85 % of the cell a bar of 30 shows the groove image, one of 100 the chunk image.
    const QRgb partBar = screen.pixel(points[2]);
    const QRgb fullBar = screen.pixel(points[3]);
    EXPECT_TRUE(near(partBar, QColor(225, 225, 225))) << describe(partBar).toStdString();
    EXPECT_TRUE(near(fullBar, QColor(118, 191, 214))) << describe(fullBar).toStdString();
}
