// The manual backup dialog with its three channel groups drawn on a virtual X display by the helper program,
// looked at in a kept screenshot.
#include <gtest/gtest.h>

#include <cstdio>

#include "ManagerFixture.h"
#include "ScreenShotOnX.h"
#include "VirtualDisplay.h"
#include "WindowProgramScreen.h"

namespace exporttest {
namespace {

// The manager runs in the helper program; nothing listens at the stored recorder's port.
class BackupDialogOnX : public managertest::ManagerFixture {
protected:
    void SetUp() override {
        recorder.port = 1;
        store({&recorder});
    }

    managertest::StoredRecorder recorder;
};

TEST_F(BackupDialogOnX, ShowsTheThreeChannelGroupsInsideThePanel) {
    testsupport::VirtualDisplay display(QStringLiteral("1280x1024x24"));
    ASSERT_TRUE(display.isRunning()) << "Xvfb did not start";
    const testsupport::WindowProgramScreen shown = testsupport::grabWindowProgramScreen(
        display, QStringLiteral(OUTSIDE_LEAKS_FILE), QStringLiteral("backup-dialog-window"));
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(shown.numbers.size(), 28);
    const QImage& screen = shown.screen;
    ASSERT_FALSE(screen.isNull());
    const QRect panel = shown.placeAt(0);
    const QString kept =
        screentest::keepScreen(screen.copy(panel), QStringLiteral(SCREENS_FOLDER), QStringLiteral("backup-dialog"));
    ASSERT_FALSE(kept.isEmpty());
    std::printf("screenshot: %s\n", qPrintable(kept));

    for (int group = 1; group <= 3; ++group) {
        SCOPED_TRACE(group);
        const QRect area = shown.placeAt(group);
        EXPECT_TRUE(panel.contains(area));
        // 36 numbered boxes and the two dates with their times.
        EXPECT_GT(screentest::inkIn(screen, area).pixels, 500);
        if (group > 1) {
            EXPECT_GE(area.top(), shown.placeAt(group - 1).bottom());
        }
    }
    const QRect browse = shown.placeAt(4);
    const QRect ok = shown.placeAt(5);
    EXPECT_TRUE(panel.contains(browse));
    EXPECT_TRUE(panel.contains(ok));
    EXPECT_GT(ok.top(), shown.placeAt(3).bottom());
    // The folder picture: the button's grey and white and the picture's two blues at least.
    EXPECT_GE(screentest::colourCount(screen, browse), 4);
    EXPECT_GT(screentest::inkIn(screen, shown.placeAt(6)).pixels, 10) << "box 1's tick and number";
}

} // namespace
} // namespace exporttest
