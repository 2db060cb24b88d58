// The setup page of PLDConsole on an X display of 1280 x 720, as an operator uses it: the title frame's Setup
// button shows the recorder's setup tree, its entries show their pages, and Live View brings the moving wall
// back. The screens are kept in the program folder's "screens" for a look.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QRect>

#include <chrono>
#include <cstdio>
#include <thread>

#include "PldConsoleOnXFixture.h"
#include "WaitUntil.h"

namespace {

using namespace std::chrono_literals;

constexpr QRect kSetupWall{305, 83, 960, 622};
constexpr QPoint kLiveViewButtonOfSetup{71, 60};
// The title frame's Setup button, at its top-left corner.
constexpr QPoint kSetupButton{55, 20};
// The setup tree's rows in the left panel, one below the other.
constexpr QPoint kFirstTreeRow{80, 100};
constexpr int kTreeRowStep = 20;
constexpr int kTreeRows = 8;

bool areaDiffers(const QImage& a, const QImage& b, const QRect& area) {
    for (int y = area.top(); y <= area.bottom(); y += 4) {
        for (int x = area.left(); x <= area.right(); x += 4) {
            if (a.pixel(x, y) != b.pixel(x, y)) {
                return true;
            }
        }
    }
    return false;
}

class PldConsoleSetupOnXTest : public PldConsoleOnXFixture {
protected:
    void keep(const QImage& screen, const QString& name) const {
        QDir().mkpath(QStringLiteral(SCREENS_FOLDER));
        const QString kept = QStringLiteral(SCREENS_FOLDER "/%1.png").arg(name);
        screen.save(kept);
        std::printf("screenshot: %s\n", qPrintable(kept));
    }
    // The right side changes between two screens a moment apart.
    bool wallMoves() const {
        return testsupport::waitUntil(
            [&] {
                const QImage first = client.screen();
                return testsupport::waitUntil(
                    [&] { return !first.isNull() && areaDiffers(first, client.screen(), kSetupWall); }, 2s, 200ms);
            },
            kPatience, 500ms);
    }
};

TEST_F(PldConsoleSetupOnXTest, TheSetupButtonShowsTheTreeAndLiveViewBringsTheWallBack) {
    ASSERT_NO_FATAL_FAILURE(startAndLogIn());
    ASSERT_TRUE(wallMoves()) << "the four cameras live";
    keep(client.screen(), QStringLiteral("setup-0-live"));

    ASSERT_TRUE(client.clickAt(kSetupButton));
    // The wall gives way to the setup page, which stands still.
    EXPECT_TRUE(testsupport::waitUntil(
        [&] {
            const QImage first = client.screen();
            std::this_thread::sleep_for(1s);
            return !first.isNull() && !areaDiffers(first, client.screen(), kSetupWall);
        },
        kPatience, 200ms))
        << "the right side still moves";
    keep(client.screen(), QStringLiteral("setup-1-page"));

    for (int row = 0; row < kTreeRows; ++row) {
        ASSERT_TRUE(client.clickAt(kFirstTreeRow + QPoint(0, row * kTreeRowStep)));
        std::this_thread::sleep_for(2s);
        keep(client.screen(), QStringLiteral("setup-2-row%1").arg(row));
    }

    ASSERT_TRUE(client.clickAt(kLiveViewButtonOfSetup));
    EXPECT_TRUE(wallMoves()) << "moving pictures again";
    keep(client.screen(), QStringLiteral("setup-3-live-again"));
    ASSERT_NO_FATAL_FAILURE(exitByPower());
    ASSERT_NO_FATAL_FAILURE(expectCleanExit());
}

} // namespace
