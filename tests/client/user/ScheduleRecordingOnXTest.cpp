// The recording schedule page drawn on a virtual X display by the helper program against the emulator, logged
// in as "ops", and looked at in the kept screenshot: the first camera the account may see is chosen, and its
// grid cells show the recording modes' colours.
#include <gtest/gtest.h>

#include <QColor>

#include <cstdio>
#include <string>

#include "RecorderEmulatorProcess.h"
#include "ScheduleRecorderOptions.h"
#include "ScopedDataFolder.h"
#include "ScopedEnvironment.h"
#include "ScreenShotOnX.h"
#include "VirtualDisplay.h"
#include "WindowProgramScreen.h"

namespace {

constexpr int kShownPlaces = 10;

TEST(ScheduleRecordingOnX, TheChosenCamerasGridShowsTheModesColours) {
    testsupport::ScopedDataFolder dataFolder;
    testsupport::RecorderEmulatorProcess emulator{usertest::scheduleRecorderOptions()};
    ASSERT_TRUE(emulator.started());
    const testsupport::ScopedEnvironment port({{"SCHEDULE_PAGE_PORT", std::to_string(emulator.port())}});
    testsupport::VirtualDisplay display(QStringLiteral("1280x720x24"));
    ASSERT_TRUE(display.isRunning()) << "Xvfb did not start";
    const testsupport::WindowProgramScreen shown = testsupport::grabWindowProgramScreen(
        display, QStringLiteral(OUTSIDE_LEAKS_FILE), QStringLiteral("schedule-recording-window"));
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(shown.numbers.size(), 4 * kShownPlaces + 2);
    const QImage& screen = shown.screen;
    ASSERT_FALSE(screen.isNull());
    const QRect page = shown.placeAt(0);
    const QString kept = screentest::keepScreen(screen.copy(page), QStringLiteral(SCREENS_FOLDER),
                                                QStringLiteral("schedule-recording"));
    ASSERT_FALSE(kept.isEmpty());
    std::printf("screenshot: %s\n", qPrintable(kept));

    // "Camera 01" of the two cameras "ops" may see.
    EXPECT_EQ(shown.numbers[4 * kShownPlaces], 2);
    EXPECT_EQ(shown.numbers[4 * kShownPlaces + 1], 0);
    const QRect combo = shown.placeAt(1);
    EXPECT_TRUE(page.contains(combo));
    const screentest::Ink cameraName = screentest::inkIn(screen, combo);
    EXPECT_GT(cameraName.pixels, 40);
    EXPECT_GT(cameraName.extent.width(), 40) << "a name of several letters";

    // Hours 0 to 5 hold 0, 1, 2, 3, 4 and 0: each cell is filled with its mode's colour alone.
    const QList<QColor> modes = {Qt::white, Qt::blue, Qt::green, QColor(255, 10, 255), QColor(255, 128, 0),
                                 Qt::white};
    for (int hour = 0; hour < modes.size(); ++hour) {
        const QRect cell = shown.placeAt(2 + hour);
        const QRect inside = cell.adjusted(2, 2, -2, -2);
        ASSERT_TRUE(page.contains(cell)) << hour;
        ASSERT_FALSE(inside.isEmpty()) << hour;
        EXPECT_EQ(screen.pixelColor(inside.center()), modes[hour]) << hour;
        EXPECT_EQ(screentest::colourCount(screen, inside), 1) << hour;
    }

    // The seconds stand in the edits, greyed as the page is for looking only.
    for (const int edit : {8, 9}) {
        const QRect inside = shown.placeAt(edit).adjusted(3, 3, -3, -3);
        EXPECT_GT(screentest::colourCount(screen, inside), 2) << edit;
    }
}

} // namespace
