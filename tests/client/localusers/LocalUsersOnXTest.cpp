// The local user dialog end to end on a virtual X display: the setup tool bar's action shows it centred on
// the main window, the typed user is stored at entry 1 of "UConfig.dat", and the screenshot is kept.
#include "LocalUserFile.h"
#include "ScopedDataFolder.h"
#include "ScreenShotOnX.h"
#include "VirtualDisplay.h"
#include "WindowProgramScreen.h"
#include "core/PasswordCipher.h"

#include <QImage>
#include <QRect>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace localusertest {
namespace {

TEST(LocalUsersOnX, TheDialogShowsCentredOnTheMainWindowAndItsUserIsStored) {
    testsupport::ScopedDataFolder dataFolder;
    testsupport::VirtualDisplay display(QStringLiteral("1280x720x24"));
    ASSERT_TRUE(display.isRunning()) << "Xvfb did not start";
    const testsupport::WindowProgramScreen shown = testsupport::grabWindowProgramScreen(
        display, QStringLiteral(OUTSIDE_LEAKS_FILE), QStringLiteral("local-user-window"));
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(shown.numbers.size(), 8);
    const QRect window = shown.placeAt(0);
    const QRect dialog = shown.placeAt(1);
    EXPECT_LE(std::abs(dialog.center().x() - window.center().x()), 1);
    EXPECT_LE(std::abs(dialog.center().y() - window.center().y()), 1);
    ASSERT_FALSE(shown.screen.isNull());
    EXPECT_GT(screentest::colourCount(shown.screen, dialog), 8);
    const QString kept = screentest::keepScreen(shown.screen.copy(dialog), QStringLiteral(SCREENS_FOLDER),
                                                QStringLiteral("local-user-dialog"));
    ASSERT_FALSE(kept.isEmpty());
    std::printf("screenshot: %s\n", qPrintable(kept));

    const std::optional<FileContent> file = readWithPython(dataFolder.dataFile("UConfig.dat"));
    ASSERT_TRUE(file.has_value());
    ASSERT_EQ(file->records.size(), 2u);
    EXPECT_EQ(file->records[0].name, "desk");
    EXPECT_EQ(file->records[1].name, "patrol");
    EXPECT_EQ(file->records[1].description, "night shift");
    EXPECT_TRUE(file->records[1].base64ThenZeros);
    EXPECT_EQ(decryptPassword(QString::fromStdString(file->records[1].cipherText)), "s3cret");
}

} // namespace
} // namespace localusertest
