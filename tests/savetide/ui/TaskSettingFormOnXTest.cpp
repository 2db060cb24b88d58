// The task setting form drawn on a virtual X display by its window program: the marked cells show the
// schedule colours on the screen, kept as a screenshot.
#include <gtest/gtest.h>

#include <cstdio>

#include "ScreenShotOnX.h"
#include "VirtualDisplay.h"
#include "WindowProgramScreen.h"

namespace savetideforms {
namespace {

constexpr int kGridHours = 24;
constexpr int kDayRows = 7;

TEST(TaskSettingFormOnX, MarkedHoursShowTheScheduleColours) {
    testsupport::VirtualDisplay display(QStringLiteral("1280x1024x24"));
    ASSERT_TRUE(display.isRunning()) << "Xvfb did not start";
    const testsupport::WindowProgramScreen shown = testsupport::grabWindowProgramScreen(
        display, QStringLiteral(OUTSIDE_LEAKS_FILE), QStringLiteral("task-setting-form-window"));
    // A fatal failure inside the helper ends only the helper, so the test has to stop itself here.
    ASSERT_FALSE(HasFatalFailure());
    // An x and a y for each cell of the hour row and the seven day rows: 2 * 24 * 8 = 384 numbers.
    ASSERT_EQ(shown.numbers.size(), 2 * kGridHours * (1 + kDayRows));
    const QImage& screen = shown.screen;
    ASSERT_FALSE(screen.isNull());
    // Kept before the colours are compared, so a failing run leaves its picture too.
    const QString kept =
        screentest::keepScreen(screen, QStringLiteral(SCREENS_FOLDER), QStringLiteral("task-setting-form"));
    std::printf("screenshot: %s\n", qPrintable(kept));

    // Cells 0 to 23 are the hour row, and the day rows follow. Row 1, hour 5 is cell 24 * 2 + 5 =
    // 53, at numbers 106 and 107.
    const auto colourAt = [&](int cell) {
        return screen.pixelColor(shown.numbers[2 * cell], shown.numbers[2 * cell + 1]);
    };
    for (int hour = 0; hour < kGridHours; ++hour) {
        SCOPED_TRACE(hour);
        EXPECT_EQ(colourAt(hour), hour >= 8 && hour <= 17 ? QColor(195, 0, 255) : QColor(Qt::white));
        for (int row = 0; row < kDayRows; ++row) {
            SCOPED_TRACE(row);
            const bool marked = row == 1 && hour <= 5;
            EXPECT_EQ(colourAt(kGridHours * (1 + row) + hour), marked ? QColor(Qt::blue) : QColor(Qt::white));
        }
    }
}

} // namespace
} // namespace savetideforms
