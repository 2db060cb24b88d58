// The setup page of PLDConsole on an X display of 1280 x 720, as an operator uses it: the title frame's Setup
// button shows the recorder's setup tree beside the setup area, the tree's nodes expanded, each entry clicked
// shows its page filling the area, and Live View brings the moving wall back. The screens are kept in the
// program folder's "screens" for a look.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QRect>

#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include "PldConsoleOnXFixture.h"
#include "WaitUntil.h"

namespace {

using namespace std::chrono_literals;

// The setup area beside the tree, where the wall was.
constexpr QRect kSetupArea{305, 41, 960, 664};
constexpr QPoint kLiveViewButtonOfSetup{71, 60};
// The setup tree's rows in the left panel, one below the other, from "CMS Setting".
constexpr QPoint kFirstTreeRow{110, 133};
constexpr int kTreeRowStep = 22;
// The expanded tree of the demo recorder: "CMS Setting", "NVR Management", the recorder, "System Setting" and
// its four entries, "Camera Management" and its four cameras, "Alarm Setting" (no alarms), "User Setting" and
// its user.
constexpr int kTreeRows = 16;
// A page fills the setup area: at most this share of it is black or the setup frame's own grey.
constexpr double kMostlyFilled = 0.1;
constexpr QRgb kSetupFrameGrey = qRgb(210, 210, 210);
// The setup frame's margin around the page, left of it and above it (the page runs on below and to the
// scroll bar on the right): only the frame's grey shows there, never a picture of the wall.
constexpr QRect kSetupMarginLeft{306, 52, 10, 652};
constexpr QRect kSetupMarginTop{306, 42, 934, 10};
// A live port shows its picture: at most this share of its middle is flat grey.
constexpr double kMostlyPicture = 0.5;

bool black(QRgb pixel) {
    const QColor colour(pixel);
    return colour.red() < 16 && colour.green() < 16 && colour.blue() < 16;
}

bool differsIn(const QImage& a, const QImage& b, const QRect& area) {
    for (int y = area.top(); y <= area.bottom(); y += 4) {
        for (int x = area.left(); x <= area.right(); x += 4) {
            if (a.pixel(x, y) != b.pixel(x, y)) {
                return true;
            }
        }
    }
    return false;
}

// The share of the area's pixels, one in 16, where no page is: black or the setup frame's grey.
double emptyShare(const QImage& screen, const QRect& area) {
    int empty = 0;
    int all = 0;
    for (int y = area.top(); y <= area.bottom(); y += 4) {
        for (int x = area.left(); x <= area.right(); x += 4) {
            const QRgb pixel = screen.pixel(x, y);
            empty += black(pixel) || pixel == kSetupFrameGrey ? 1 : 0;
            ++all;
        }
    }
    return all == 0 ? 1.0 : static_cast<double>(empty) / all;
}

// The first pixel of the area that is not the setup frame's grey, or none.
std::optional<QPoint> otherThanFrameGrey(const QImage& screen, const QRect& area) {
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (screen.pixel(x, y) != kSetupFrameGrey) {
                return QPoint(x, y);
            }
        }
    }
    return std::nullopt;
}

// The share of the area's pixels, one in 16, that are a grey between black and white, as a background is.
double greyShare(const QImage& screen, const QRect& area) {
    int greys = 0;
    int all = 0;
    for (int y = area.top(); y <= area.bottom(); y += 4) {
        for (int x = area.left(); x <= area.right(); x += 4) {
            const QColor colour(screen.pixel(x, y));
            const bool neutral = colour.red() == colour.green() && colour.green() == colour.blue();
            greys += neutral && colour.red() >= 32 && colour.red() <= 240 ? 1 : 0;
            ++all;
        }
    }
    return all == 0 ? 1.0 : static_cast<double>(greys) / all;
}

class PldConsoleSetupOnXTest : public PldConsoleOnXFixture {
protected:
    static bool everyPortShowsAPicture(const QImage& screen) {
        if (screen.isNull()) {
            return false;
        }
        for (int port = 0; port < kWallPorts; ++port) {
            if (greyShare(screen, portMiddle(port)) >= kMostlyPicture) {
                return false;
            }
        }
        return true;
    }
    // The setup area shows a page that fills it (on a busy machine the area may stay empty for a while before
    // the page comes) and has settled: two screens a second apart are alike there, or, for a page with a live
    // preview, still fill it a second later.
    QImage settledSetupArea() const {
        QImage settled;
        bool filledBefore = false;
        testsupport::waitUntil(
            [&] {
                const QImage first = client.screen();
                std::this_thread::sleep_for(1s);
                settled = client.screen();
                if (first.isNull() || settled.isNull() || emptyShare(settled, kSetupArea) >= kMostlyFilled) {
                    filledBefore = false;
                    return false;
                }
                const bool moving = differsIn(first, settled, kSetupArea);
                const bool settledNow = !moving || filledBefore;
                filledBefore = true;
                return settledNow;
            },
            kPatience, 200ms);
        return settled;
    }
    QPoint treeRow(int row) const { return kFirstTreeRow + QPoint(0, row * kTreeRowStep); }
    static void expectFrameGreyMargin(const QImage& screen, const std::string& shown) {
        for (const QRect& margin : {kSetupMarginLeft, kSetupMarginTop}) {
            const std::optional<QPoint> other = otherThanFrameGrey(screen, margin);
            if (other) {
                ADD_FAILURE() << shown << ": the margin at " << other->x() << "," << other->y() << " is "
                              << qPrintable(QColor(screen.pixel(*other)).name()) << ", not the frame's grey";
            }
        }
    }
};

TEST_F(PldConsoleSetupOnXTest, TheSetupButtonShowsTheTreeItsPagesAndLiveViewBringsTheWallBack) {
    ASSERT_NO_FATAL_FAILURE(startAndLogIn());
    ASSERT_TRUE(waitForMovingPictures()) << "the four cameras live";
    keepScreen(client.screen(), QStringLiteral("setup-0-live"));

    ASSERT_TRUE(client.clickAt(kSetupButton));
    QImage page = settledSetupArea();
    ASSERT_FALSE(page.isNull()) << "the right side still moves";
    keepScreen(page, QStringLiteral("setup-1-page"));
    EXPECT_LT(emptyShare(page, kSetupArea), kMostlyFilled) << "the setup area is not filled by its page";
    expectFrameGreyMargin(page, "the first page");

    // Row by row from the top: the click enters the row's page and "*" expands the row's nodes, so the next row
    // is its first child.
    for (int row = 0; row < kTreeRows; ++row) {
        ASSERT_TRUE(client.clickAt(treeRow(row)));
        ASSERT_TRUE(client.xdotool({QStringLiteral("key"), QStringLiteral("asterisk")}));
        const QImage shown = settledSetupArea();
        ASSERT_FALSE(shown.isNull()) << "row " << row;
        keepScreen(shown, QStringLiteral("setup-2-row%1").arg(row, 2, 10, QLatin1Char('0')));
        EXPECT_LT(emptyShare(shown, kSetupArea), kMostlyFilled)
            << "row " << row << ": the page does not fill the area";
        expectFrameGreyMargin(shown, "row " + std::to_string(row));
    }

    // The wall's new renderer has presented nothing yet: each port shows the page's background until its
    // stream, started again, brings its first picture.
    ASSERT_TRUE(client.clickAt(kLiveViewButtonOfSetup));
    EXPECT_TRUE(testsupport::waitUntil([&] { return everyPortShowsAPicture(client.screen()); }, kPatience, 200ms))
        << "a port stays without pictures after setup";
    EXPECT_TRUE(waitForMovingPictures()) << "the four cameras do not move again";
    const QImage live = client.screen();
    keepScreen(live, QStringLiteral("setup-3-live-again"));
    for (int port = 0; port < kWallPorts; ++port) {
        EXPECT_LT(greyShare(live, portMiddle(port)), kMostlyPicture)
            << "port " << port << " shows a grey background";
    }
    ASSERT_NO_FATAL_FAILURE(exitByPower());
    ASSERT_NO_FATAL_FAILURE(expectCleanExit());
}

// Power and Exit from the setup page: the close process leaves the entered page and the program ends cleanly.
TEST_F(PldConsoleSetupOnXTest, TheProgramClosedFromTheSetupPageExitsCleanly) {
    ASSERT_NO_FATAL_FAILURE(startAndLogIn());
    ASSERT_TRUE(client.clickAt(kSetupButton));
    ASSERT_FALSE(settledSetupArea().isNull());
    ASSERT_TRUE(client.clickAt(treeRow(0)));
    ASSERT_NO_FATAL_FAILURE(exitByPower());
    ASSERT_NO_FATAL_FAILURE(expectCleanExit());
}

} // namespace
