// The live wall of PLDConsole on an X display of 1280 x 720, as an operator sees it: the start-up login taken
// with Return, the wall after each division mode is chosen from the common tool bar, and a page added beside
// the live cameras.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QRect>

#include <algorithm>
#include <chrono>
#include <optional>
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

// The row of the page tabs above the page.
constexpr int kPageTabRow = PldConsoleOnX::kPage.top() - 20;
// Below a port's title bar.
constexpr int kBelowTitleBar = 22;

bool isWhite(QRgb pixel) {
    return qRed(pixel) >= 250 && qGreen(pixel) >= 250 && qBlue(pixel) >= 250;
}

// The add tab: the first white tab right of the page tab in force, which is drawn lilac.
std::optional<QPoint> addPageTab(const QImage& screen) {
    bool pageTab = false;
    for (int x = PldConsoleOnX::kPage.left(); x < PldConsoleOnX::kPage.right(); ++x) {
        const QRgb pixel = screen.pixel(x, kPageTabRow);
        pageTab = pageTab || (qBlue(pixel) > qGreen(pixel) + 30 && qRed(pixel) > qGreen(pixel));
        if (pageTab && isWhite(pixel) && isWhite(screen.pixel(x + 6, kPageTabRow))) {
            return QPoint(x + 6, kPageTabRow);
        }
    }
    return std::nullopt;
}

// A port of the 4 x 4 grid below its title bar, with the gaps to the next port.
QRect belowTitleBar(int row, int column) {
    const QRect page = PldConsoleOnX::kPage;
    const int top = page.top() + row * page.height() / 4 + kBelowTitleBar;
    const int bottom = page.top() + (row + 1) * page.height() / 4;
    return {page.left() + column * page.width() / 4, top, page.width() / 4, bottom - top};
}

// The ports of that row of the grid show the same status picture: each pixel of the port below its title bar
// is the same in all four, and each differs from the first somewhere when a pixel of an old picture stayed.
int portsUnlikeTheFirst(const QImage& screen, int row) {
    const QImage first = screen.copy(belowTitleBar(row, 0));
    int unlike = 0;
    for (int column = 1; column < 4; ++column) {
        unlike += screen.copy(belowTitleBar(row, column)) == first ? 0 : 1;
    }
    return unlike;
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

// A new page opens with sixteen ports over the four live cameras' wall: its first row takes the cameras and
// the other twelve ports show the status picture of a port without a camera, the same in each, with nothing
// left of the pictures of the four-port wall before.
TEST_F(PldConsoleWallOnXTest, AnAddedPageOfSixteenPortsKeepsNothingOfTheWallBefore) {
    ASSERT_NO_FATAL_FAILURE(startAndLogIn());
    ASSERT_TRUE(waitForMovingPictures()) << "the four cameras are not live";
    const std::optional<QPoint> addTab = addPageTab(client.screen());
    ASSERT_TRUE(addTab) << "no add tab beside the page tab";

    ASSERT_TRUE(client.clickAt(*addTab));

    QImage screen;
    const bool whole = waitForScreen(
        [](const QImage& shown) {
            if (!missingTitleBars(shown, 4).empty()) {
                return false;
            }
            for (int row = 1; row < 4; ++row) {
                if (portsUnlikeTheFirst(shown, row) != 0) {
                    return false;
                }
            }
            return true;
        },
        screen);
    keepScreen(screen, QStringLiteral("added-page"));
    ASSERT_TRUE(whole) << "title bars missing: " << missingTitleBars(screen, 4).size() << "; ports unlike the row's "
                       << "first in rows 2 to 4: " << portsUnlikeTheFirst(screen, 1) << ", "
                       << portsUnlikeTheFirst(screen, 2) << ", " << portsUnlikeTheFirst(screen, 3);
    ASSERT_NO_FATAL_FAILURE(exitByPower());
    ASSERT_NO_FATAL_FAILURE(expectCleanExit());
}

} // namespace
