// The power and the login dialog drawn side by side on a virtual X display by the helper program, looked at in
// a kept screenshot.
#include "ScreenShotOnX.h"
#include "UserFileFixture.h"
#include "VirtualDisplay.h"
#include "WindowProgramScreen.h"

#include <gtest/gtest.h>

namespace {

using screentest::inkIn;

class ShellDialogsOnX : public UserFileFixture {};

TEST_F(ShellDialogsOnX, BothDialogsShowTheirTextsAndTheEnteredUsers) {
    // The helper logs in as "op" with the password "pw", so these users have to be written before
    // the helper is started.
    writeAdminAndOperator();
    testsupport::VirtualDisplay display(QStringLiteral("1280x720x24"));
    ASSERT_TRUE(display.isRunning()) << "Xvfb did not start";
    const testsupport::WindowProgramScreen shown = testsupport::grabWindowProgramScreen(
        display, QStringLiteral(OUTSIDE_LEAKS_FILE), QStringLiteral("shell-dialogs-window"));
    // A fatal assertion leaves only the function it stands in, so a failure during the grab is
    // asked for here before the result is used.
    ASSERT_FALSE(HasFatalFailure());
    // Eight places of x, y, width and height make 8 * 4 = 32 numbers; placeAt counts the places
    // from 0 in the order the helper prints them.
    ASSERT_EQ(shown.numbers.size(), 32);
    const QImage& screen = shown.screen;
    ASSERT_FALSE(screen.isNull());
    const QString kept = screentest::keepScreen(screen, QStringLiteral(SCREENS_FOLDER), QStringLiteral("shell-dialogs"));
    ASSERT_FALSE(kept.isEmpty());
    std::printf("screenshot: %s\n", qPrintable(kept));

    const QRect power = shown.placeAt(0);
    const QRect login = shown.placeAt(4);
    // The helper moves the dialogs to x 60 and x 640 at the same height, so a power dialog wider
    // than the 580 pixels between them fails here.
    EXPECT_FALSE(power.intersects(login));
    for (const QRect& dialog : {power, login}) {
        EXPECT_GT(screentest::colourCount(screen, dialog), 8);
    }
    const screentest::Ink user = inkIn(screen, shown.placeAt(1));
    const screentest::Ink level = inkIn(screen, shown.placeAt(2));
    // "op" and "User"; "admin" in the login dialog.
    EXPECT_GT(user.pixels, 10);
    // Comparing widths needs no knowledge of the font: four letters spread wider than the two of
    // "op".
    EXPECT_GT(level.extent.width(), user.extent.width());
    EXPECT_GT(inkIn(screen, shown.placeAt(3)).pixels, 10) << "the exit button's text";
    EXPECT_GT(inkIn(screen, shown.placeAt(5)).pixels, 10) << "the user name label";
    EXPECT_GT(inkIn(screen, shown.placeAt(6)).extent.width(), user.extent.width());
    EXPECT_GT(inkIn(screen, shown.placeAt(7)).pixels, 10) << "the OK button's text";
}

} // namespace
