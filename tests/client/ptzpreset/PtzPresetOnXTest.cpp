// The PTZ settings panel on a real X display: the pad's frame and buttons where the X server shows them, a
// disabled button drawn with its "-un.png" image, and a kept screenshot.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <cstdio>

#include "PtzPresetPadTable.h"
#include "ScreenShotOnX.h"
#include "preview_playback/UiPtzPresetSettingPanel.h"

namespace ptztest {
namespace {

// The arrows' ink of the drawn pad images: normal and disabled.
const QColor kNormalInk(86, 96, 108);
const QColor kDisabledInk(196, 200, 205);

QRect onScreen(const QWidget* widget) {
    return QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size());
}

int pixelsOf(const QImage& screen, const QRect& area, const QColor& colour) {
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor pixel = screen.pixelColor(x, y);
            if (std::abs(pixel.red() - colour.red()) <= 3 && std::abs(pixel.green() - colour.green()) <= 3 &&
                std::abs(pixel.blue() - colour.blue()) <= 3) {
                ++count;
            }
        }
    }
    return count;
}

TEST(PtzPresetOnX, ThePadSitsAtItsPlacesAndADisabledButtonShowsItsDisabledImage) {
    UiPtzPresetSettingPanel panel(nullptr);
    auto* upperLeft = panel.findChild<QPushButton*>(QStringLiteral("ptzMoveUpperLeftButton"));
    ASSERT_NE(upperLeft, nullptr);
    // As for an IP camera, whose diagonal moves the pad does not offer.
    upperLeft->setEnabled(false);
    panel.move(40, 40);
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    QTest::qWait(300);

    const QImage screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    const QString kept =
        screentest::keepScreen(screen, QStringLiteral(SCREENS_FOLDER), QStringLiteral("ptz-preset-setting-panel"));
    ASSERT_FALSE(kept.isEmpty());
    std::printf("screenshot: %s\n", qPrintable(kept));

    const auto* frame = panel.findChild<QFrame*>(QStringLiteral("controlFrame"));
    const QRect frameOnScreen = onScreen(frame);
    EXPECT_EQ(frameOnScreen.size(), QSize(197, 109));
    for (const PadButtonPlace& row : kPadButtonPlaces) {
        SCOPED_TRACE(row.name);
        const auto* button = frame->findChild<QPushButton*>(QString::fromLatin1(row.name));
        EXPECT_EQ(onScreen(button).translated(-frameOnScreen.topLeft()), row.place);
        const bool enabled = button != upperLeft;
        EXPECT_EQ(pixelsOf(screen, onScreen(button), kNormalInk) > 10, enabled);
        EXPECT_EQ(pixelsOf(screen, onScreen(button), kDisabledInk) > 10, !enabled);
    }
    EXPECT_GT(screentest::colourCount(screen, frameOnScreen), 8) << "the frame's background image";
}

} // namespace
} // namespace ptztest
