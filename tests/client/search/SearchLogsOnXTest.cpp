// The floating POS viewer with a page of lines and the docked event log viewer with a page of entries, drawn
// on a virtual X display by the helper program against the seeded emulator and looked at in kept screenshots.
#include <gtest/gtest.h>

#include <cstdio>
#include <utility>

#include "DataSearchPanelFixture.h"
#include "ScreenShotOnX.h"
#include "SeededSearchStores.h"
#include "VirtualDisplay.h"
#include "WindowProgramScreen.h"

namespace searchtest {
namespace {

class SearchLogsOnX : public DataSearchPanelFixture {
protected:
    // The manager runs in the helper program.
    void SetUp() override {
        storeRecorder();
        if (HasFatalFailure())
            return;
        seed(kPosPath, posLines());
        seed(kEventLogPath, eventLogEntries());
    }
};

TEST_F(SearchLogsOnX, BothViewersShowTheirPageOfResults) {
    testsupport::VirtualDisplay display(QStringLiteral("1280x860x24"));
    ASSERT_TRUE(display.isRunning()) << "Xvfb did not start";
    const testsupport::WindowProgramScreen shown = testsupport::grabWindowProgramScreen(
        display, QStringLiteral(OUTSIDE_LEAKS_FILE), QStringLiteral("search-logs-window"));
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(shown.numbers.size(), 16);
    const QImage& screen = shown.screen;
    ASSERT_FALSE(screen.isNull());
    const QRect pos = shown.placeAt(0);
    const QRect posTable = shown.placeAt(1);
    const QRect log = shown.placeAt(2);
    const QRect logTable = shown.placeAt(3);
    for (const auto& [area, name] : {std::pair{pos, "pos-viewer-floating"}, std::pair{log, "event-log-docked"}}) {
        const QString kept = screentest::keepScreen(screen.copy(area), QStringLiteral(SCREENS_FOLDER), name);
        ASSERT_FALSE(kept.isEmpty());
        std::printf("screenshot: %s\n", qPrintable(kept));
    }

    EXPECT_FALSE(pos.intersects(log));
    EXPECT_TRUE(pos.contains(posTable));
    EXPECT_TRUE(log.contains(logTable));
    EXPECT_GT(screentest::colourCount(screen, pos), 8);
    EXPECT_GT(screentest::colourCount(screen, log), 8);
    // Twelve rows of text in the POS table, and the docked table filled to its bottom.
    EXPECT_GT(screentest::inkIn(screen, posTable).extent.height(), 12 * 20);
    EXPECT_GT(screentest::inkIn(screen, logTable).extent.height(), logTable.height() / 2);
}

} // namespace
} // namespace searchtest
