// The clip export dialog with a clip source drawn on a virtual X display by the helper program, against the
// recorder emulator, looked at in a kept screenshot.
#include <gtest/gtest.h>

#include <cstdio>

#include "ManagerFixture.h"
#include "ScreenShotOnX.h"
#include "VirtualDisplay.h"
#include "WindowProgramScreen.h"

namespace exporttest {
namespace {

// The manager runs in the helper program and logs into the emulator, which estimates 300 MiB.
class ClipDialogOnX : public managertest::ManagerFixture {
protected:
    void SetUp() override {
        ASSERT_TRUE(emulator.started());
        ASSERT_EQ(200, emulator.control("POST", "/emulator/backup?size=3&unit=104857600", ""));
        recorder.port = emulator.port();
        store({&recorder});
    }

    testsupport::RecorderEmulatorProcess emulator{acceptingOptions(recordPath("a"))};
    managertest::StoredRecorder recorder;
};

TEST_F(ClipDialogOnX, ShowsTheClipSourceAndItsSizeInsideThePanel) {
    testsupport::VirtualDisplay display(QStringLiteral("1280x1024x24"));
    ASSERT_TRUE(display.isRunning()) << "Xvfb did not start";
    const testsupport::WindowProgramScreen shown = testsupport::grabWindowProgramScreen(
        display, QStringLiteral(OUTSIDE_LEAKS_FILE), QStringLiteral("clip-dialog-window"));
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(shown.numbers.size(), 24);
    const QImage& screen = shown.screen;
    ASSERT_FALSE(screen.isNull());
    const QRect panel = shown.placeAt(0);
    const QString kept =
        screentest::keepScreen(screen.copy(panel), QStringLiteral(SCREENS_FOLDER), QStringLiteral("clip-dialog"));
    ASSERT_FALSE(kept.isEmpty());
    std::printf("screenshot: %s\n", qPrintable(kept));

    for (int index = 1; index < 6; ++index) {
        SCOPED_TRACE(index);
        EXPECT_TRUE(panel.contains(shown.placeAt(index)));
    }
    EXPECT_GT(screentest::inkIn(screen, shown.placeAt(1)).pixels, 20) << "DVR 1";
    EXPECT_GT(screentest::inkIn(screen, shown.placeAt(2)).pixels, 40) << "2024/03/04";
    EXPECT_GT(screentest::inkIn(screen, shown.placeAt(3)).pixels, 10) << "300";
    // The folder picture: the button's grey and white and the picture's colours at least.
    EXPECT_GE(screentest::colourCount(screen, shown.placeAt(4)), 4);
    EXPECT_GT(shown.placeAt(5).top(), shown.placeAt(3).bottom());
}

} // namespace
} // namespace exporttest
