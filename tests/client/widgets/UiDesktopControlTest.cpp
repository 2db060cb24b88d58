// Runs itself again on two offscreen screens side by side, and on two that both start at 0,0 as monitors
// that are X screens of their own do; the checks of those runs skip elsewhere.
#include "widgets/UiDesktopControl.h"

#include <QGuiApplication>
#include <QMoveEvent>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include "OffscreenScreenConfig.h"

namespace {

// Holds a shown 300 x 200 widget with its control. In a process that does not have two screens,
// SetUp skips and the test body does not run.
class UiDesktopControlOnTwoScreens : public ::testing::Test {
protected:
    void SetUp() override {
        if (QGuiApplication::screens().size() != 2) {
            GTEST_SKIP() << "runs in the two-screen child of UiDesktopControl.MovesWidgetsAcrossTwoScreens";
        }
        widget_.resize(300, 200);
        widget_.show();
    }

    // Must stay before control_, which takes its address: members are made in this order and
    // destroyed in reverse, so the control goes first.
    QWidget widget_;
    UiDesktopControl control_{&widget_};
};

// For screens that share the origin (0, 0), so only QWidget::screen() can tell where a window is.
class UiDesktopControlOnTwoXScreens : public ::testing::Test {
protected:
    void SetUp() override {
        const QList<QScreen*> screens = QGuiApplication::screens();
        // The count is tested first, since at(1) needs a second screen.
        if (screens.size() != 2 || screens.at(1)->geometry().topLeft() != QPoint(0, 0)) {
            GTEST_SKIP()
                << "runs in the child of UiDesktopControl.PutsWindowsOnTwoXScreensThatBothStartAtTheOrigin";
        }
    }

    static QScreen* screen(int index) { return QGuiApplication::screens().at(index); }
};

} // namespace

TEST(UiDesktopControl, MovesWidgetsAcrossTwoScreens) {
    // The filter matches only the fixture's tests, not this one, so the child run does not start
    // another child.
    EXPECT_TRUE(testsupport::runTestsOnOffscreenScreens(TWO_SCREENS_FILE, "UiDesktopControlOnTwoScreens.*"));
}

TEST(UiDesktopControl, PutsWindowsOnTwoXScreensThatBothStartAtTheOrigin) {
    EXPECT_TRUE(
        testsupport::runTestsOnOffscreenScreens(TWO_X_SCREENS_FILE, "UiDesktopControlOnTwoXScreens.*"));
}

// The position cannot tell the screens apart: a window moved or sized onto the second one must be on it.
TEST_F(UiDesktopControlOnTwoXScreens, AWindowGoesToTheChosenScreenShownOrNot) {
    QWidget shown;
    shown.resize(300, 200);
    shown.show();
    UiDesktopControl shownControl(&shown);
    shownControl.moveToScreen(1);
    EXPECT_EQ(shown.screen(), screen(1));
    EXPECT_EQ(shown.pos(), QPoint(0, 0));
    shownControl.moveToScreen(0);
    EXPECT_EQ(shown.screen(), screen(0));

    // Not shown yet: the screen and geometry chosen now must still hold when the window first
    // appears.
    QWidget later;
    UiDesktopControl laterControl(&later);
    laterControl.setScreenGeometry(1, QRect(0, 0, 400, 300));
    later.show();
    EXPECT_EQ(later.screen(), screen(1));
    EXPECT_EQ(later.geometry(), QRect(0, 0, 400, 300));
}

TEST_F(UiDesktopControlOnTwoScreens, PutsTheWidgetOnTheSecondScreenOnceAndLeavesItWhereItWasMoved) {
    // Makes sure the child really got the layout that the positions below count on: the second
    // screen begins at x = 1920.
    EXPECT_EQ(QGuiApplication::screens().at(1)->geometry(), QRect(1920, 0, 1920, 1080));
    control_.moveToScreen(1);
    EXPECT_EQ(widget_.pos(), QPoint(1920, 0));
    widget_.move(2000, 100);
    // The control already has screen 1 as its current one, so the repeated call must not pull the
    // widget back to (1920, 0).
    control_.moveToScreen(1);
    EXPECT_EQ(widget_.pos(), QPoint(2000, 100));
}

TEST_F(UiDesktopControlOnTwoScreens, AfterTheScreensShrankTheNextMoveOnlyGoesBackToTheFirstScreen) {
    control_.moveToScreen(1);
    widget_.move(2000, 100);
    QSignalSpy countChanged(&control_, &UiDesktopControl::screenCountChanged);
    // The new count is handed in directly while Qt still has both screens, so screen 1 can be used
    // again below.
    control_.screenCountChangedHandler(1);
    ASSERT_EQ(countChanged.count(), 1);
    EXPECT_EQ(countChanged.at(0).at(0).toInt(), 1);

    // The first move after the shrink changes only the current screen; the widget stays at (2000,
    // 100). The move after it places the widget again, at the corner of screen 1.
    control_.moveToScreen(0);
    EXPECT_EQ(control_.currentScreen(), 0);
    EXPECT_EQ(widget_.pos(), QPoint(2000, 100));
    control_.moveToScreen(1);
    EXPECT_EQ(widget_.pos(), QPoint(1920, 0));
}

TEST_F(UiDesktopControlOnTwoScreens, CentresOnTheCurrentScreenAndTakesTheScreenFromAMove) {
    // The rectangle is relative to the chosen screen, so its x of 0 becomes 1920 on the desktop.
    control_.setScreenGeometry(1, QRect(0, 0, 400, 300));
    EXPECT_EQ(widget_.geometry(), QRect(1920, 0, 400, 300));
    control_.setCentered(true);
    // Centres by integer halves of the edges: (1920 + 3839) / 2 - (399 / 2) and (1079 / 2) - (299 / 2).
    EXPECT_EQ(widget_.pos(), QPoint(2879 - 199, 539 - 149));

    const QPoint old = widget_.pos();
    widget_.move(100, 100);
    // The control takes the screen from the event's new position: (100, 100) lies on the first
    // screen, so the current screen changes from 1 to 0.
    QMoveEvent moved(widget_.pos(), old);
    control_.moveToNeighbourScreen(&moved);
    EXPECT_EQ(control_.currentScreen(), 0);
}

TEST_F(UiDesktopControlOnTwoScreens, PassesScreenGeometryChangesOnWithTheScreenIndex) {
    QSignalSpy resized(&control_, &UiDesktopControl::resized);
    QSignalSpy workAreaResized(&control_, &UiDesktopControl::workAreaResized);
    // The screen's signals are emitted by hand; the control must add the index 1 of the screen
    // they came from.
    emit QGuiApplication::screens().at(1)->geometryChanged(QRect(1920, 0, 1280, 1024));
    emit QGuiApplication::screens().at(1)->availableGeometryChanged(QRect(1920, 0, 1280, 1000));
    ASSERT_EQ(resized.count(), 1);
    EXPECT_EQ(resized.at(0).at(0).toInt(), 1);
    ASSERT_EQ(workAreaResized.count(), 1);
    EXPECT_EQ(workAreaResized.at(0).at(0).toInt(), 1);
}
