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

QRect placeAt(const QList<int>& numbers, int index) {
    return QRect(numbers[4 * index], numbers[4 * index + 1], numbers[4 * index + 2], numbers[4 * index + 3]);
}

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

    EXPECT_EQ(placeAt(shown.numbers, kCalendar).size(), QSize(56, 38));
    EXPECT_GE(placeAt(shown.numbers, kInfo).width(), 189);
    EXPECT_EQ(placeAt(shown.numbers, kInfo).height(), 38);
    EXPECT_EQ(placeAt(shown.numbers, kSegment).size(), QSize(50, 38));
    EXPECT_EQ(placeAt(shown.numbers, kOutput).size(), QSize(50, 38));
    for (int transport = kPrevious; transport <= kNext; ++transport) {
        EXPECT_EQ(placeAt(shown.numbers, transport).size(), QSize(29, 29)) << transport;
        if (transport > kPrevious) {
            EXPECT_GT(placeAt(shown.numbers, transport).left(), placeAt(shown.numbers, transport - 1).right());
        }
    }
    EXPECT_EQ(placeAt(shown.numbers, kZoomIn).size(), QSize(50, 38));
    EXPECT_EQ(placeAt(shown.numbers, kZoomOut).size(), QSize(50, 38));
    EXPECT_EQ(placeAt(shown.numbers, kMinimum).size(), QSize(15, 15));
    EXPECT_LT(placeAt(shown.numbers, kCalendar).right(), placeAt(shown.numbers, kInfo).left());
    EXPECT_LT(placeAt(shown.numbers, kZoomOut).right(), placeAt(shown.numbers, kMinimum).left());
    EXPECT_TRUE(placeAt(shown.numbers, kBar).contains(placeAt(shown.numbers, kMinimum)));

    const QImage& screen = shown.screen;
    EXPECT_GT(screentest::inkIn(screen, placeAt(shown.numbers, kInfo)).extent.width(), 100) << "the play time";
    for (int image : {kCalendar, kSegment, kPause, kPlay, kZoomIn, kMinimum}) {
        EXPECT_GT(screentest::colourCount(screen, placeAt(shown.numbers, image)), 2) << image;
    }
    const QRect play = placeAt(shown.numbers, kPlay);
    const QRect pause = placeAt(shown.numbers, kPause);
    EXPECT_NE(screen.pixel(play.left() + 3, play.center().y()), screen.pixel(pause.left() + 3, pause.center().y()))
        << "play is held down";
}

} // namespace
} // namespace playbackbartest
