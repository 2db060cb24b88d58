// The system overview and information pages of the recorder "Lobby", and its system configuration page on
// each of its three tabs, drawn on a virtual X display by the helper program against the emulator, in a zone
// 9 hours from UTC, and looked at in kept screenshots.
#include <gtest/gtest.h>

#include <QDir>

#include <cstdio>
#include <ctime>

#include "LobbyRecorder.h"
#include "RecorderEmulatorProcess.h"
#include "ScopedDataFolder.h"
#include "ScratchFolder.h"
#include "ScreenShotOnX.h"
#include "VirtualDisplay.h"
#include "WindowProgramScreen.h"

namespace {

// The helper program's screen against the recorder "Lobby"; `show` chooses what it shows (empty: the
// overview and information pages).
void grabSystemPages(const QByteArray& show, const QString& displaySize,
                     testsupport::WindowProgramScreen& shown) {
    qputenv("TZ", "Asia/Tokyo");
    tzset();
    testsupport::ScopedDataFolder dataFolder;
    testsupport::ScratchFolder served;
    testsupport::RecorderEmulatorProcess emulator{
        setuptest::lobbyRecorderOptions(served.path(), SYSTEM_CAPABILITY_FILE)};
    ASSERT_TRUE(emulator.started());
    qputenv("SYSTEM_PAGES_PORT", QByteArray::number(emulator.port()));
    qputenv("SYSTEM_PAGES_SHOW", show);
    testsupport::VirtualDisplay display(displaySize);
    ASSERT_TRUE(display.isRunning()) << "Xvfb did not start";

    shown = testsupport::grabWindowProgramScreen(display, QStringLiteral(OUTSIDE_LEAKS_FILE),
                                                 QStringLiteral("system-pages-window"));
    qunsetenv("SYSTEM_PAGES_SHOW");
    qunsetenv("SYSTEM_PAGES_PORT");
}

TEST(SystemPagesOnX, BothPagesAreDrawnAndTheTableFontHasBothDegreeSigns) {
    testsupport::WindowProgramScreen shown;
    grabSystemPages(QByteArray(), QStringLiteral("1280x720x24"), shown);

    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(shown.numbers.size(), 9);
    const QImage& screen = shown.screen;
    ASSERT_FALSE(screen.isNull());
    const QRect overview = shown.placeAt(0);
    const QRect information = shown.placeAt(1);
    const QString kept =
        screentest::keepScreen(screen.copy(overview.united(information)), QStringLiteral(SCREENS_FOLDER),
                               QStringLiteral("system-pages"));
    ASSERT_FALSE(kept.isEmpty());
    std::printf("screenshot: %s\n", qPrintable(kept));
    EXPECT_EQ(shown.numbers[8], 1) << "the information table's font lacks a degree sign";
    EXPECT_FALSE(overview.intersects(information));
    // Five rows of text and buttons, and six rows of text.
    EXPECT_GT(screentest::inkIn(screen, overview).extent.height(), 5 * 15);
    EXPECT_GT(screentest::inkIn(screen, information).extent.height(), 6 * 15);
    EXPECT_GT(screentest::colourCount(screen, overview), 8);
}

TEST(SystemPagesOnX, TheConfigurationPageIsDrawnOnEachOfItsThreeTabs) {
    testsupport::WindowProgramScreen shown;
    grabSystemPages("configuration", QStringLiteral("2200x1000x24"), shown);

    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(shown.numbers.size(), 12);
    const QImage& screen = shown.screen;
    ASSERT_FALSE(screen.isNull());
    const QRect general = shown.placeAt(0);
    const QRect advanced = shown.placeAt(1);
    const QRect update = shown.placeAt(2);
    const QString kept =
        screentest::keepScreen(screen.copy(general.united(update)), QStringLiteral(SCREENS_FOLDER),
                               QStringLiteral("system-configuration"));
    ASSERT_FALSE(kept.isEmpty());
    std::printf("screenshot: %s\n", qPrintable(kept));
    EXPECT_FALSE(general.intersects(advanced));
    EXPECT_FALSE(advanced.intersects(update));
    for (const QRect& page : {general, advanced, update}) {
        EXPECT_TRUE(screen.rect().contains(page));
        EXPECT_GT(screentest::inkIn(screen, page).extent.height(), 5 * 15);
        EXPECT_GT(screentest::colourCount(screen, page), 8);
    }
}

} // namespace
