// The PTZ pad drawn on a virtual X display by the helper program, looked at in a kept screenshot.
#include <gtest/gtest.h>

#include <QHash>

#include "ScopedDataFolder.h"
#include "ScreenShotOnX.h"
#include "VirtualDisplay.h"
#include "WindowProgramScreen.h"

namespace {

// The most frequent colour of an area: a button's fill.
QRgb mainColour(const QImage& image, const QRect& area) {
    // Alpha is masked off before counting, so pixels that differ only in alpha count as one
    // colour. The bottom and right edges of a QRect are inclusive, hence the <= in both loops.
    QHash<QRgb, int> counts;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            ++counts[image.pixel(x, y) & RGB_MASK];
        }
    }
    // Black is only a starting value: if the area has none, counts.value(best) gives 0 and the
    // first counted colour replaces it. value() does not insert the missing key, so the hash stays
    // unchanged while it is iterated.
    QRgb best = 0;
    for (auto count = counts.cbegin(); count != counts.cend(); ++count) {
        if (count.value() > counts.value(best)) {
            best = count.key();
        }
    }
    return best;
}

// The path is relative, so the test depends on its working directory. A picture that does not load
// is reported by name.
QRgb pictureColour(const char* name) {
    const QImage picture(QStringLiteral("./images/PTZ/%1.png").arg(QString::fromLatin1(name)));
    EXPECT_FALSE(picture.isNull()) << name;
    return mainColour(picture, picture.rect());
}

TEST(PtzPadOnX, TheControlsSitAtTheirPlacesAndADisabledButtonShowsItsDisabledPicture) {
    testsupport::ScopedDataFolder dataFolder;
    testsupport::VirtualDisplay display(QStringLiteral("800x480x24"));
    ASSERT_TRUE(display.isRunning()) << "Xvfb did not start";
    const testsupport::WindowProgramScreen shown = testsupport::grabWindowProgramScreen(
        display, QStringLiteral(OUTSIDE_LEAKS_FILE), QStringLiteral("ptz-panel-window"));
    // A fatal assertion inside a helper ends only that helper, so the test has to stop itself
    // here.
    ASSERT_FALSE(HasFatalFailure());
    // The helper program prints five places of four numbers each: 5 x 4 = 20.
    ASSERT_EQ(shown.numbers.size(), 20);
    const QImage& screen = shown.screen;
    ASSERT_FALSE(screen.isNull());
    const QString kept = screentest::keepScreen(screen, QStringLiteral(SCREENS_FOLDER), QStringLiteral("ptz-panel"));
    ASSERT_FALSE(kept.isEmpty());
    std::printf("screenshot: %s\n", qPrintable(kept));

    const QRect container = shown.placeAt(0);
    const QRect up = shown.placeAt(1);
    const QRect setting = shown.placeAt(2);
    const QRect down = shown.placeAt(3);
    // Subtracting the container's corner makes the places independent of where the window stands
    // on the screen.
    EXPECT_EQ(up.translated(-container.topLeft()), QRect(37, 38, 27, 34));
    EXPECT_EQ(setting.translated(-container.topLeft()), QRect(187, 155, 37, 43));
    EXPECT_EQ(down.translated(-container.topLeft()), QRect(37, 97, 27, 33));

    // The direction buttons' sheets name the disabled state with one colon, the zoom buttons' with two.
    EXPECT_EQ(mainColour(screen, down), pictureColour("down-un"));
    EXPECT_EQ(mainColour(screen, shown.placeAt(4)), pictureColour("zoomout-un"));
    // Shows that the match with the disabled picture means something: the normal picture has
    // another main colour.
    EXPECT_NE(mainColour(screen, down), pictureColour("down-up"));
    EXPECT_EQ(mainColour(screen, up), pictureColour("up-up"));
    EXPECT_EQ(mainColour(screen, setting), pictureColour("setup-up"));
    EXPECT_GT(screentest::colourCount(screen, up), 4) << "the arrow on the button";
}

} // namespace
