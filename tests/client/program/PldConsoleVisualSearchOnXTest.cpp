// Visual search in PLDConsole on an X display of 1280 x 720, as an operator reaches it: in playback, a port
// selected, the playback tool bar's search menu opens the visual-search panel, its Search button shows the
// page of thumbnails over the frame in the title frame's visual-search look, and the title bar's close button
// brings the playback page back with pictures on its wall. (The thumbnails' times and the level moves are
// checked on the window itself, in the main-window tests.)
#include <gtest/gtest.h>

#include <QImage>

#include "PldConsoleOnXFixture.h"

namespace {

// Camera 2 of the wall, on port 1.
constexpr QPoint kSecondPort{1024, 200};
// The search menu's visual-search item and the visual-search panel's Search button below its calendar.
constexpr QPoint kVisualSearchItem{28, 61};
constexpr QPoint kPanelSearchButton{277, 537};
// The close button of the title frame's visual-search look, at the frame's top-right corner.
constexpr QPoint kVisualSearchClose{-9, 7};

class PldConsoleVisualSearchOnXTest : public PldConsoleOnXFixture {
protected:
    PldConsoleVisualSearchOnXTest() : PldConsoleOnXFixture(kYellowRecordings) {}
};

TEST_F(PldConsoleVisualSearchOnXTest, SearchPageComesOverThePlaybackPageAndItsCloseButtonBringsItBack) {
    ASSERT_NO_FATAL_FAILURE(startAndLogIn());
    ASSERT_TRUE(waitForMovingPictures()) << "the four cameras live";
    ASSERT_TRUE(client.clickAt(kPlaybackButton));
    QImage playback;
    ASSERT_TRUE(waitForScreen(everyRowShowsARecording, playback)) << "no playback page";

    ASSERT_TRUE(client.clickAt(kSecondPort));
    ASSERT_NO_FATAL_FAILURE(openSearchPanel(kVisualSearchItem, playback));
    keepScreen(client.screen(), QStringLiteral("visualsearch-1-panel"));

    ASSERT_TRUE(client.clickAt(kPanelSearchButton));
    QImage thumbnails;
    EXPECT_TRUE(waitForScreen(
        [&](const QImage& screen) {
            return !everyRowShowsARecording(screen) &&
                   everyPortChangedFrom(playback, PldConsoleOnX::kPlaybackPage);
        },
        thumbnails))
        << "the thumbnails do not come over the playback page";
    keepScreen(thumbnails, QStringLiteral("visualsearch-2-thumbnails"));

    ASSERT_TRUE(client.clickAt(titleBarButton(kVisualSearchClose)));
    QImage back;
    EXPECT_TRUE(waitForScreen(everyRowShowsARecording, back)) << "the playback page does not come back";
    ASSERT_TRUE(client.clickAt(kPlayButton));
    EXPECT_TRUE(waitForMovingPictures(PldConsoleOnX::kPlaybackPage)) << "the wall gets no pictures";
    keepScreen(client.screen(), QStringLiteral("visualsearch-3-back"));

    ASSERT_NO_FATAL_FAILURE(exitByPower());
    ASSERT_NO_FATAL_FAILURE(expectCleanExit());
}

} // namespace
