// The bookmark dialog with three bookmarks and the watermark result dialog with a failed and a passed camera,
// drawn on a virtual X display by the helper program, looked at in kept screenshots.
#include <gtest/gtest.h>

#include <cstdio>

#include "BookMarkDialogFixture.h"
#include "ManagerFixture.h"
#include "ScreenShotOnX.h"
#include "VirtualDisplay.h"
#include "WindowProgramScreen.h"

namespace exporttest {
namespace {

// Pixels of the area near the colour.
int pixelsNear(const QImage& screen, const QRect& area, QColor colour) {
    int found = 0;
    // QRect's bottom() and right() are the last row and column inside the area, hence <= in both
    // loops.
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor pixel = screen.pixelColor(x, y);
            // The three channel differences are summed. Against (214, 54, 48), a pixel of (200,
            // 70, 60) gives 14 + 16 + 12 = 42 and counts, while (180, 70, 60) gives 62 and does
            // not.
            found += qAbs(pixel.red() - colour.red()) + qAbs(pixel.green() - colour.green()) +
                             qAbs(pixel.blue() - colour.blue()) < 60
                         ? 1
                         : 0;
        }
    }
    return found;
}

// The manager runs in the helper program; nothing listens at the stored recorders' port.
class BookmarkWatermarkOnX : public managertest::ManagerFixture {
protected:
    void SetUp() override {
        // The ports are set before store() is given the recorders, and they match the port 1 in
        // the bookmark entries below.
        first.port = 1;
        second.port = 1;
        store({&first, &second});
        const std::string firstId = first.dvrId.toString().toStdString();
        const std::string secondId = second.dvrId.toString().toStdString();
        // Two bookmarks belong to the first recorder and one to the second, with times 3600
        // seconds apart, so the three rows differ in time and mark.
        writeBookmarkStore(dataFolder, bookmarkStoreText("3", {{"127.0.0.1", 1, "ops", firstId, 1714530030, "door"},
                                                              {"127.0.0.1", 1, "ops", secondId, 1714533630, "gate"},
                                                              {"127.0.0.1", 1, "ops", firstId, 1714537230, "yard"}}));
    }

    managertest::StoredRecorder first;
    managertest::StoredRecorder second;
};

TEST_F(BookmarkWatermarkOnX, ShowsThreeBookmarksAndTheWatermarkResults) {
    testsupport::VirtualDisplay display(QStringLiteral("1280x1024x24"));
    ASSERT_TRUE(display.isRunning()) << "Xvfb did not start";
    const testsupport::WindowProgramScreen shown = testsupport::grabWindowProgramScreen(
        display, QStringLiteral(OUTSIDE_LEAKS_FILE), QStringLiteral("bookmark-watermark-window"));
    // A fatal assertion inside the grab helper returns only from that helper, so the test has to
    // stop here itself.
    ASSERT_FALSE(HasFatalFailure());
    // Six places of four numbers each (x, y, width, height). placeAt() indexes them in the order
    // the helper program prints them, from the bookmark panel at 0 to the tick box at 5.
    ASSERT_EQ(shown.numbers.size(), 24);
    const QImage& screen = shown.screen;
    ASSERT_FALSE(screen.isNull());
    const QRect bookmarkPanel = shown.placeAt(0);
    const QRect watermarkPanel = shown.placeAt(2);
    // Both panels are cut out and kept before the drawing is checked, so a failed expectation
    // below still leaves pictures to look at.
    for (const auto& [place, name] : {std::pair{bookmarkPanel, "bookmark-dialog"}, {watermarkPanel, "watermark-dialog"}}) {
        const QString kept =
            screentest::keepScreen(screen.copy(place), QStringLiteral(SCREENS_FOLDER), QString::fromLatin1(name));
        ASSERT_FALSE(kept.isEmpty());
        std::printf("screenshot: %s\n", qPrintable(kept));
    }

    const QRect table = shown.placeAt(1);
    EXPECT_TRUE(bookmarkPanel.contains(table));
    // Headers and three rows of text below them; nothing under the third row.
    const screentest::Ink ink = screentest::inkIn(screen, table);
    EXPECT_GT(ink.pixels, 800);
    // The limit is 30 for the headers, 3 * 22 for the rows and 8 to spare, so the lowest ink must
    // lie less than 104 pixels below the table's top.
    EXPECT_LT(ink.extent.bottom(), table.top() + 30 + 3 * 22 + 8);
    const QRect tickBox = shown.placeAt(5);
    EXPECT_TRUE(table.contains(tickBox));
    // An area of one flat colour would count 1, so a second colour means something is drawn there.
    EXPECT_GE(screentest::colourCount(screen, tickBox), 2) << "the tick box is drawn";

    const QRect list = shown.placeAt(3);
    const QRect light = shown.placeAt(4);
    EXPECT_TRUE(watermarkPanel.contains(list));
    EXPECT_GT(screentest::inkIn(screen, list).pixels, 100) << "three rows of text";
    // The result file has one failed and one passed camera, so the same list must show both icon
    // colours.
    EXPECT_GT(pixelsNear(screen, list, QColor(214, 54, 48)), 50) << "the failed icon";
    EXPECT_GT(pixelsNear(screen, list, QColor(46, 170, 80)), 50) << "the pass icon";
    EXPECT_GT(pixelsNear(screen, light, QColor(214, 54, 48)), 2000) << "the large light turned failed";
    // The red and green differ by 168 + 116 + 32 = 316, so no pixel can be within 60 of both. Zero
    // green means no part of the pass colour is left in the light.
    EXPECT_EQ(pixelsNear(screen, light, QColor(46, 170, 80)), 0);
}

} // namespace
} // namespace exporttest
