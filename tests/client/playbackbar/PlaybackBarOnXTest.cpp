// The playback bar drawn on a virtual X display by its own program, looked at in a kept screenshot: its
// buttons and label have their sizes and sit in their order, their images and the play time are drawn.
#include <gtest/gtest.h>

#include "ManagerFixture.h"
#include "ScreenShotOnX.h"
#include "VirtualDisplay.h"
#include "WindowProgramScreen.h"

namespace playbackbartest {
namespace {

// The places the program prints: the bar, then its objects in this order.
enum Place {
    kBar,
    kCalendar,
    kInfo,
    kSegment,
    kOutput,
    kPrevious,
    kSlower,
    kRewind,
    kPause,
    kPlay,
    kFaster,
    kNext,
    kZoomIn,
    kZoomOut,
    kMinimum,
    kPlaces
};

class PlaybackBarOnX : public managertest::ManagerFixture {};

TEST_F(PlaybackBarOnX, ObjectsHaveTheirSizesAndAreDrawn) {
    store({});
    testsupport::VirtualDisplay display(QStringLiteral("1280x400x24"));
    ASSERT_TRUE(display.isRunning()) << "Xvfb did not start";
    const testsupport::WindowProgramScreen shown = testsupport::grabWindowProgramScreen(
        display, QStringLiteral(OUTSIDE_LEAKS_FILE), QStringLiteral("playback-bar-window"));
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(shown.numbers.size(), 4 * kPlaces);
    const QString kept =
        screentest::keepScreen(shown.screen, QStringLiteral(SCREENS_FOLDER), QStringLiteral("playback-bar"));
    ASSERT_FALSE(kept.isEmpty());
    std::printf("screenshot: %s\n", qPrintable(kept));

    EXPECT_EQ(shown.placeAt(kCalendar).size(), QSize(56, 38));
    EXPECT_GE(shown.placeAt(kInfo).width(), 189);
    EXPECT_EQ(shown.placeAt(kInfo).height(), 38);
    EXPECT_EQ(shown.placeAt(kSegment).size(), QSize(50, 38));
    EXPECT_EQ(shown.placeAt(kOutput).size(), QSize(50, 38));
    for (int transport = kPrevious; transport <= kNext; ++transport) {
        EXPECT_EQ(shown.placeAt(transport).size(), QSize(29, 29)) << transport;
        if (transport > kPrevious) {
            EXPECT_GT(shown.placeAt(transport).left(), shown.placeAt(transport - 1).right());
        }
    }
    EXPECT_EQ(shown.placeAt(kZoomIn).size(), QSize(50, 38));
    EXPECT_EQ(shown.placeAt(kZoomOut).size(), QSize(50, 38));
    EXPECT_EQ(shown.placeAt(kMinimum).size(), QSize(15, 15));
    EXPECT_LT(shown.placeAt(kCalendar).right(), shown.placeAt(kInfo).left());
    EXPECT_LT(shown.placeAt(kZoomOut).right(), shown.placeAt(kMinimum).left());
    EXPECT_TRUE(shown.placeAt(kBar).contains(shown.placeAt(kMinimum)));

    const QImage& screen = shown.screen;
    EXPECT_GT(screentest::inkIn(screen, shown.placeAt(kInfo)).extent.width(), 100) << "the play time";
    for (int image : {kCalendar, kSegment, kPause, kPlay, kZoomIn, kMinimum}) {
        EXPECT_GT(screentest::colourCount(screen, shown.placeAt(image)), 2) << image;
    }
    const QRect play = shown.placeAt(kPlay);
    const QRect pause = shown.placeAt(kPause);
    EXPECT_NE(screen.pixel(play.left() + 3, play.center().y()), screen.pixel(pause.left() + 3, pause.center().y()))
        << "play is held down";
}

} // namespace
} // namespace playbackbartest
