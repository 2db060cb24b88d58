// The live wall of PLDConsole on an X display of 1280 x 720, as an operator sees it: the start-up login taken
// with Return, and the wall after each division mode is chosen from the common tool bar.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QRect>

#include <algorithm>
#include <chrono>
#include <vector>

#include "PldConsoleOnXFixture.h"
#include "WaitUntil.h"

namespace {

using namespace std::chrono_literals;

// The division-mode button and its menu's first item, one item below the other, as the frame lays them out on
// this screen.
constexpr QPoint kDivisionButton{1014, 62};
constexpr QPoint kFirstDivisionItem{1014, 101};
constexpr int kDivisionItemStep = 41;
// How far into a port's title bar its middle row lies; the ends of the bar hold its buttons.
constexpr int kTitleBarMiddle = 9;
constexpr int kTitleBarLeftButton = 25;
constexpr int kTitleBarRightButtons = 50;

// The title bar's grey gradient at its middle row, a dark grey a little bluer than red, or its light text.
bool isTitleBarColour(QRgb pixel) {
    const QColor colour(pixel);
    const bool grey = qAbs(colour.green() - colour.red()) <= 2 && colour.blue() - colour.red() >= 0 &&
                      colour.blue() - colour.red() <= 6;
    return grey && ((colour.red() >= 50 && colour.red() <= 90 && colour.blue() > colour.red()) ||
                    colour.red() >= 150);
}

// The ports of an n x n grid whose title bar does not show: less than half of the middle row of the bar
// between its buttons has the bar's colours (the title's letters are of other shades).
std::vector<QPoint> missingTitleBars(const QImage& screen, int n) {
    std::vector<QPoint> missing;
    for (int row = 0; row < n; ++row) {
        const int y = PldConsoleOnX::kPage.top() + row * PldConsoleOnX::kPage.height() / n + kTitleBarMiddle;
        for (int column = 0; column < n; ++column) {
            const int left = PldConsoleOnX::kPage.left() + column * PldConsoleOnX::kPage.width() / n + kTitleBarLeftButton;
            const int right = PldConsoleOnX::kPage.left() + (column + 1) * PldConsoleOnX::kPage.width() / n - kTitleBarRightButtons;
            int bar = 0;
            for (int x = left; x < right; ++x) {
                bar += isTitleBarColour(screen.pixel(x, y)) ? 1 : 0;
            }
            if (2 * bar < right - left) {
                missing.push_back({left, y});
            }
        }
    }
    return missing;
}

class PldConsoleWallOnXTest : public PldConsoleOnXFixture {
protected:
    // Whether a popup (a window smaller than the screen) is mapped over the point: the division menu.
    bool popupOver(QPoint point) const {
        const std::vector<XWindow> windows = client.visibleWindows();
        return std::any_of(windows.begin(), windows.end(), [point](const XWindow& window) {
            return window.geometry.contains(point) && window.geometry.size() != PldConsoleOnX::kScreen;
        });
    }
};

TEST_F(PldConsoleWallOnXTest, ReturnInTheStartUpLoginLogsIn) {
    QPoint corner;
    ASSERT_NO_FATAL_FAILURE(startToLoginPanel(&corner));
    ASSERT_TRUE(client.clickAt(corner + kUserField));
    ASSERT_TRUE(client.typeText(kUser));
    ASSERT_TRUE(client.clickAt(corner + kPasswordField));
    ASSERT_TRUE(client.typeText(kPassword));
    ASSERT_TRUE(client.xdotool({QStringLiteral("key"), QStringLiteral("Return")}));
    frame = waitForFullScreenFrame();
    ASSERT_TRUE(frame) << "Return did not log in";
    ASSERT_NO_FATAL_FAILURE(exitByPower());
    ASSERT_NO_FATAL_FAILURE(expectCleanExit());
}

// Each Ctrl+P writes a screen image of its own.
TEST_F(PldConsoleWallOnXTest, EveryCtrlPWritesAScreenImage) {
    ASSERT_NO_FATAL_FAILURE(startAndLogIn());
    for (int press = 1; press <= 3; ++press) {
        ASSERT_TRUE(client.xdotool({QStringLiteral("key"), QStringLiteral("ctrl+p")}));
        const QString image = client.dataFile(QStringLiteral("image%1.bmp").arg(press));
        EXPECT_TRUE(testsupport::waitUntil([&] { return !QImage(image).isNull(); }, kPatience, 200ms))
            << image.toStdString();
    }
    ASSERT_NO_FATAL_FAILURE(exitByPower());
    ASSERT_NO_FATAL_FAILURE(expectCleanExit());
}

// Every mode of the menu in turn, from the page's four ports: 1, 9, 16, 8, 13, 36 and 4 ports. The grids'
// title bars must all be there, and nothing of the layout before lies across them.
TEST_F(PldConsoleWallOnXTest, EachDivisionModeRedrawsTheWholeWallWithEveryTitleBar) {
    ASSERT_NO_FATAL_FAILURE(startAndLogIn());
    struct Mode {
        int item;
        int grid;
    };
    // 0: no grid of equal ports to look at.
    const Mode modes[] = {{0, 1}, {2, 3}, {3, 4}, {4, 0}, {5, 0}, {6, 6}, {1, 2}};
    for (const Mode& mode : modes) {
        SCOPED_TRACE("menu item " + std::to_string(mode.item));
        ASSERT_TRUE(client.clickAt(kDivisionButton));
        // The menu is mapped before its items take clicks, and gone once one took the click. (A pixel of the
        // screen tells neither: the wall redraws beneath while the menu comes and goes.)
        ASSERT_TRUE(testsupport::waitUntil([&] { return popupOver(kFirstDivisionItem); }, kPatience, 100ms))
            << "no division menu";
        ASSERT_TRUE(client.clickAt(kFirstDivisionItem + QPoint(0, mode.item * kDivisionItemStep)));
        ASSERT_TRUE(testsupport::waitUntil([&] { return !popupOver(kFirstDivisionItem); }, kPatience, 100ms))
            << "the division menu stays";
        if (mode.grid == 0) {
            continue;
        }
        std::vector<QPoint> missing;
        QImage screen;
        const bool whole = testsupport::waitUntil(
            [&] {
                screen = client.screen();
                missing = screen.isNull() ? std::vector<QPoint>{QPoint()} : missingTitleBars(screen, mode.grid);
                return missing.empty();
            },
            kPatience, 500ms);
        EXPECT_TRUE(whole) << missing.size() << " ports without title bar, the first at " << missing.front().x()
                           << "," << missing.front().y();
        if (!whole) {
            screen.save(QStringLiteral("%1/wall-item%2.png").arg(QString::fromLatin1(::testing::TempDir().c_str())).arg(mode.item));
        }
    }
    ASSERT_NO_FATAL_FAILURE(exitByPower());
    ASSERT_NO_FATAL_FAILURE(expectCleanExit());
}

} // namespace
