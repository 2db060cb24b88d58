// Floating copies on the screen their panel names, in a child run of this program on two offscreen screens;
// the checks of that run skip on one screen.
#include "widgets/UiSplitterToolWidget.h"
#include "widgets/UiTitleWidget.h"

#include "PanelTestSupport.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Shared ground for the floating checks: a shown host window from which docked panels are floated
// out. The checks need exactly two screens, so on any other count SetUp skips before the host is
// shown and the test body never runs.
class FloatingOnTwoScreens : public ::testing::Test {
protected:
    void SetUp() override {
        if (QGuiApplication::screens().size() != 2) {
            GTEST_SKIP() << "runs in the two-screen child of UiSplitterToolWidget.FloatsOnTwoScreens";
        }
        host_.resize(600, 400);
        host_.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host_));
    }

    // A docked panel of the name with a label, floated out on the screen.
    UiSplitterToolWidget* floatOut(const QString& name, int screen) {
        // The panel starts docked and gets its content and screen before it floats, because the
        // checks look at where the copy first appears.
        auto* docked = new UiSplitterToolWidget(&host_, name, UiTitleWidget::FloattingButton, 0);
        docked->setContentWidget(new QLabel(QStringLiteral("content")));
        docked->setScreenIndex(screen);
        return floatOutAgain(docked);
    }

    // Floats a prepared panel out and waits for its copy to be exposed, so that callers read a
    // settled geometry. It returns null when no copy was made, and each caller asserts on that.
    // The wait is only an EXPECT, since gtest's ASSERT macros need a function returning void.
    static UiSplitterToolWidget* floatOutAgain(UiSplitterToolWidget* docked) {
        docked->floattingWindow();
        UiSplitterToolWidget* copy = docked->getFloatWindow();
        if (copy != nullptr) {
            EXPECT_TRUE(QTest::qWaitForWindowExposed(copy));
        }
        return copy;
    }

    // The rectangle a centred copy must have, in whole pixels. QRect's right() and bottom() are
    // the last pixels inside, hence the size less one: on a 1920 x 1080 screen at the origin the
    // centre is (959, 539), and 400 x 300 starts at (959 - 199, 539 - 149) = (760, 390).
    static QRect centredOn(int screen, QSize size) {
        const QRect area = QGuiApplication::screens().at(screen)->geometry();
        const QPoint centre((area.left() + area.right()) / 2, (area.top() + area.bottom()) / 2);
        return QRect(centre - QPoint((size.width() - 1) / 2, (size.height() - 1) / 2), size);
    }

    QWidget host_;
};

// A panel name, the screen it floats on, and whether its copy's title must then have a maximum and
// a close button.
struct ButtonCase {
    const char* name;
    int screen;
    bool maximum;
    bool close;
};

// Takes the parameter through WithParamInterface, because TestWithParam would bring in a second
// ::testing::Test base beside the fixture's.
class FloatingTitleButtons : public FloatingOnTwoScreens, public ::testing::WithParamInterface<ButtonCase> {};

} // namespace

TEST(UiSplitterToolWidget, FloatsOnTwoScreens) {
    // Parameterised tests carry their suite prefix, as in "Names/FloatingTitleButtons...", so the
    // second pattern begins with a star. Neither pattern matches this test, so the child does not
    // start children of its own.
    EXPECT_TRUE(panels::runChild(panels::twoScreens(), QStringLiteral("FloatingOnTwoScreens.*:*FloatingTitleButtons.*")));
}

TEST_P(FloatingTitleButtons, DependOnTheNameAndTheScreen) {
    const ButtonCase& c = GetParam();
    UiSplitterToolWidget* copy = floatOut(QLatin1String(c.name), c.screen);
    ASSERT_NE(copy, nullptr);
    const UiTitleWidget* bar = copy->getTitleWidget();
    // The docked panel was made with a floating button, yet its copy has neither that nor a
    // minimum button, whatever the name.
    EXPECT_EQ(bar->floattingButton(), nullptr);
    EXPECT_EQ(bar->minimumButton(), nullptr);
    EXPECT_EQ(bar->maximumButton() != nullptr, c.maximum);
    EXPECT_EQ(bar->closeButton() != nullptr, c.close);
    EXPECT_TRUE(QGuiApplication::screens().at(c.screen)->geometry().contains(copy->geometry()));
}

// " E-Map" appears twice because its buttons depend on the screen: none on screen 1, both on
// screen 0. The leading spaces belong to the names.
INSTANTIATE_TEST_SUITE_P(Names, FloatingTitleButtons,
                         ::testing::Values(ButtonCase{" Event Search", 1, false, true},
                                           ButtonCase{" E-Map", 1, false, false},
                                           ButtonCase{" E-Map", 0, true, true}, ButtonCase{" PTZ", 0, false, true}),
                         [](const ::testing::TestParamInfo<ButtonCase>& info) {
                             // gtest accepts only letters, digits and underscores here, and no
                             // duplicates: " E-Map" on screen 1 becomes "EMapOnScreen1", and the
                             // screen number keeps the two E-Map cases apart.
                             QString name = QLatin1String(info.param.name);
                             name.remove(QLatin1Char(' ')).remove(QLatin1Char('-'));
                             return (name + QStringLiteral("OnScreen%1").arg(info.param.screen)).toStdString();
                         });

TEST_F(FloatingOnTwoScreens, AFixedFloatGeometryIsCentredOnItsScreenAndNeitherMovesNorResizes) {
    auto* docked = new UiSplitterToolWidget(&host_, QStringLiteral(" E-Map"), UiTitleWidget::FloattingButton, 0);
    docked->setContentWidget(new QLabel(QStringLiteral("map")));
    docked->setScreenIndex(1);
    // The corners are inclusive, so 0 to 649 and 0 to 659 give 650 x 660. The origin does not
    // place the copy, which is centred on its screen; the last argument, 2, fixes it in place and
    // size.
    docked->setFloatGeometry(0, 0, 649, 659, 2);
    UiSplitterToolWidget* copy = floatOutAgain(docked);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->geometry(), centredOn(1, QSize(650, 660)));
    EXPECT_FALSE(copy->isMovable());
    EXPECT_FALSE(copy->isResizable());

    const QRect placed = copy->geometry();
    // The same drag on the title moves the copy in the next test, where the last argument is 1.
    panels::drag(copy, QPoint(100, 8), QPoint(50, 40));
    EXPECT_EQ(copy->geometry(), placed);
}

TEST_F(FloatingOnTwoScreens, AMovableFloatGeometryMovesByItsTitleButNotByItsEdges) {
    auto* docked = new UiSplitterToolWidget(&host_, QStringLiteral(" PTZ"), UiTitleWidget::FloattingButton, 0);
    docked->setContentWidget(new QLabel(QStringLiteral("ptz")));
    docked->setFloatGeometry(0, 0, 399, 299, 1);
    UiSplitterToolWidget* copy = floatOutAgain(docked);
    ASSERT_NE(copy, nullptr);
    const QRect placed = copy->geometry();
    EXPECT_EQ(placed, centredOn(0, QSize(400, 300)));

    panels::drag(copy, QPoint(100, 8), QPoint(50, 40));
    EXPECT_EQ(copy->geometry(), placed.translated(50, 40));
    // Both presses land two pixels inside the 400 x 300 copy, at its right and bottom edges. The
    // final comparison covers position and size, so an edge drag may neither resize nor move it.
    panels::drag(copy, QPoint(398, 150), QPoint(30, 0));
    panels::drag(copy, QPoint(200, 298), QPoint(0, 30));
    EXPECT_EQ(copy->geometry(), placed.translated(50, 40));
}

TEST_F(FloatingOnTwoScreens, AnUnsetFloatGeometryTakesTheDockedPanelsSize) {
    auto* docked = new UiSplitterToolWidget(&host_, QStringLiteral(" PTZ"), UiTitleWidget::FloattingButton, 0);
    docked->setContentWidget(new QLabel(QStringLiteral("ptz")));
    // Without setFloatGeometry the copy takes this size and stays both movable and resizable.
    docked->resize(240, 180);
    docked->setScreenIndex(1);
    UiSplitterToolWidget* copy = floatOutAgain(docked);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->geometry(), centredOn(1, QSize(240, 180)));
    EXPECT_TRUE(copy->isResizable());
    EXPECT_TRUE(copy->isMovable());
}
