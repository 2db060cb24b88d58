// The framed panel: its content, hit regions and cursors, moving and edge resizing, and its size states.
#include "widgets/UiBaseWidget.h"
#include "widgets/UiTitleBarButton.h"
#include "widgets/UiTitleWidget.h"

#include "PanelTestSupport.h"

#include <QLayout>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr int kClose = UiTitleWidget::CloseButton;

// Valid only while no content has been set, because the first content deletes the placeholder.
QWidget* placeholderOf(UiBaseWidget& panel) {
    return panel.layout()->itemAt(1)->widget();
}

} // namespace

// A replaced content is handed back hidden but is still a child of the panel, so the panel deletes
// it unless the caller gives it another parent. A null content changes nothing and returns null.
TEST(UiBaseWidget, FirstContentDeletesThePlaceholderAndLaterOnesHandBackThePreviousContent) {
    UiBaseWidget panel(nullptr, QStringLiteral("Panel"), kClose, false, 0);
    // A QPointer turns null when its object is deleted, which is how the test sees the placeholder
    // go.
    const QPointer<QWidget> placeholder = placeholderOf(panel);
    ASSERT_FALSE(placeholder.isNull());
    EXPECT_EQ(panel.getContentWidget(), nullptr);

    auto* first = new QWidget;
    auto* second = new QWidget;
    EXPECT_EQ(panel.setContentWidget(first), nullptr);
    EXPECT_TRUE(placeholder.isNull());
    EXPECT_EQ(panel.getContentWidget(), first);

    EXPECT_EQ(panel.setContentWidget(second), first);
    EXPECT_TRUE(first->isHidden());
    EXPECT_EQ(first->parentWidget(), &panel);
    EXPECT_EQ(panel.setContentWidget(nullptr), nullptr);
    EXPECT_EQ(panel.getContentWidget(), second);
}

TEST(UiBaseWidget, AContentLosesItsWindowFlagsAndSizesThePanelToItsMinimumHint) {
    UiBaseWidget panel(nullptr, QStringLiteral("Panel"), kClose, false, 0);
    auto* content = new panels::HintedContent(QSize(320, 240));
    // Qt::Dialog makes a widget a window even when it has a parent, so a content that kept the
    // flag would float apart from the panel.
    content->setWindowFlags(Qt::Dialog);
    panel.setContentWidget(content);
    EXPECT_FALSE(content->isWindow());
    // The panel takes exactly the hinted 320 x 240; nothing is added for the title bar.
    EXPECT_EQ(panel.size(), QSize(320, 240));
}

// A point in the panel's own coordinates and the region number expected there.
struct RegionCase {
    QPoint point;
    int region;
};

class UiBaseWidgetRegions : public ::testing::TestWithParam<RegionCase> {};

TEST_P(UiBaseWidgetRegions, NamesTheRegionUnderThePoint) {
    UiBaseWidget panel(nullptr, QStringLiteral("Panel"), kClose, false, 0);
    panel.resize(300, 200);
    panel.show();
    // The regions are asked for only once the panel is on the screen, with its children laid out.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    EXPECT_EQ(panel.getMouseRegion(GetParam().point), GetParam().region);
}

// On 300 x 200 the left edge gives 1, the right edge 2, the bottom edge 4, the top left corner 5
// and the bottom right corner 8. The title gives 0. The inside gives -1, and so does the right end
// of the title bar at (290, 8). The numbers are not sums of edge bits: bottom and right together
// give 8, not 6.
INSTANTIATE_TEST_SUITE_P(ThreeHundredByTwoHundredWithClose, UiBaseWidgetRegions,
                         ::testing::Values(RegionCase{{0, 4}, 1}, RegionCase{{2, 2}, 5}, RegionCase{{150, 8}, 0},
                                           RegionCase{{290, 8}, -1}, RegionCase{{298, 100}, 2},
                                           RegionCase{{150, 198}, 4}, RegionCase{{298, 198}, 8},
                                           RegionCase{{100, 100}, -1}),
                         [](const ::testing::TestParamInfo<RegionCase>& info) {
                             // Test names may hold only letters, digits and underscores, so the
                             // point (0, 4) becomes "At0x4".
                             return "At" + std::to_string(info.param.point.x()) + "x" + std::to_string(info.param.point.y());
                         });

TEST(UiBaseWidget, WithoutResizingTheEdgesKeepTheCursorWhileTheTitleStillGrabs) {
    UiBaseWidget panel(nullptr, QStringLiteral("Panel"), kClose, false, 0);
    panel.resize(300, 200);
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));

    // Near an edge the children report moves too, so that the edge cursor follows the pointer over them.
    QWidget* content = placeholderOf(panel);
    panels::hover(&panel, QPoint(0, 100));
    EXPECT_EQ(panel.cursor().shape(), Qt::SizeHorCursor);
    EXPECT_TRUE(content->hasMouseTracking());
    EXPECT_TRUE(panel.getTitleWidget()->closeButton()->hasMouseTracking());
    // Away from the edges the children stop tracking again and the arrow comes back.
    panels::hover(&panel, QPoint(150, 100));
    EXPECT_EQ(panel.cursor().shape(), Qt::ArrowCursor);
    EXPECT_FALSE(content->hasMouseTracking());
    EXPECT_FALSE(panel.getTitleWidget()->closeButton()->hasMouseTracking());

    panel.setResizable(false);
    // A cursor that the panel's edges do not use serves as a marker: if it is still there after
    // the hover, nothing has set or reset the shape.
    panel.setCursor(Qt::PointingHandCursor);
    panels::hover(&panel, QPoint(0, 100));
    EXPECT_EQ(panel.cursor().shape(), Qt::PointingHandCursor);
    // Calls the cursor update directly with the edge region, so the result does not depend on
    // whether the hover reached it.
    panel.updateCursorShape(panel.getMouseRegion(QPoint(0, 100)));
    EXPECT_EQ(panel.cursor().shape(), Qt::PointingHandCursor);
    // The title's grabbing hand belongs to moving, so it appears on a press even while resizing is
    // off.
    QTest::mousePress(&panel, Qt::LeftButton, {}, QPoint(150, 8));
    EXPECT_EQ(panel.cursor().shape(), Qt::ClosedHandCursor);
    QTest::mouseRelease(&panel, Qt::LeftButton, {}, QPoint(150, 8));
}

// A top-level panel of 210 x 300 at (100, 100) whose content asks for at least 200 pixels; Qt itself would
// allow 50.
class UiBaseWidgetDrag : public ::testing::Test {
protected:
    // The order matters: setting a content resizes the panel, so the geometry comes after it. The
    // low minimum of 50 also follows the content, so that Qt's own limit is not what stops a drag.
    void SetUp() override {
        panel_.setContentWidget(new panels::HintedContent(QSize(200, 100)));
        panel_.setMinimumSize(50, 50);
        panel_.setGeometry(100, 100, 210, 300);
        panel_.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel_));
    }

    UiBaseWidget panel_{nullptr, QStringLiteral("Panel"), kClose, false, 0};
};

TEST_F(UiBaseWidgetDrag, TheLeftEdgeStopsAtTheContentsMinimumInsteadOfPushingTheWindow) {
    panels::drag(&panel_, QPoint(2, 150), QPoint(30, 0));
    EXPECT_EQ(panel_.geometry(), QRect(100, 100, 180, 300));
}

// The drags build on each other. Pulling the left edge by -40 moves x from 100 to 60 and widens
// 210 to 250. The corner drag adds 10 x 20, giving 260 x 320. The title drag then shifts only the
// position, from (60, 100) to (40, 115).
TEST_F(UiBaseWidgetDrag, EdgesAndTheTitleMoveAndResizeWithinTheLimits) {
    panels::drag(&panel_, QPoint(2, 150), QPoint(-40, 0));
    EXPECT_EQ(panel_.geometry(), QRect(60, 100, 250, 300));
    // (249, 299) is the last pixel of the panel at its present 250 x 300, hence its bottom right
    // corner.
    panels::drag(&panel_, QPoint(249, 299), QPoint(10, 20));
    EXPECT_EQ(panel_.geometry(), QRect(60, 100, 260, 320));
    panels::drag(&panel_, QPoint(100, 8), QPoint(-20, 15));
    EXPECT_EQ(panel_.geometry(), QRect(40, 115, 260, 320));
    // Without tracking the panel would get no moves while no button is held, and the edge cursors
    // would stop working after a drag.
    EXPECT_TRUE(panel_.hasMouseTracking());
}

// Switching off moving also switches off resizing: the first drag takes the left edge, the second
// the title.
TEST_F(UiBaseWidgetDrag, NothingMovesOrResizesWhenThePanelIsNotMovable) {
    panel_.setMovable(false);
    panels::drag(&panel_, QPoint(2, 150), QPoint(30, 0));
    panels::drag(&panel_, QPoint(100, 8), QPoint(30, 30));
    EXPECT_EQ(panel_.geometry(), QRect(100, 100, 210, 300));
}

TEST(UiBaseWidget, AChildPanelNeitherMovesNorResizes) {
    QWidget host;
    auto* child = new UiBaseWidget(&host, QStringLiteral("Child"), kClose, false, 0);
    child->setGeometry(10, 10, 200, 150);
    host.resize(400, 300);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    // These points are on the left edge and the title, where a top-level panel would react.
    panels::drag(child, QPoint(2, 75), QPoint(30, 0));
    panels::drag(child, QPoint(100, 8), QPoint(30, 30));
    EXPECT_EQ(child->geometry(), QRect(10, 10, 200, 150));
}

// A top-level panel at (100, 100) of 400 x 300 with its own size limits.
class UiBaseWidgetStates : public ::testing::Test {
protected:
    // The limits differ from Qt's defaults, so a restore that merely dropped the title bar's
    // limits would be noticed.
    void SetUp() override {
        panel_.setMinimumSize(120, 80);
        panel_.setMaximumSize(900, 700);
        panel_.setGeometry(100, 100, 400, 300);
        panel_.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel_));
    }

    UiBaseWidget panel_{nullptr, QStringLiteral("Panel"), kClose, false, 0};
    // The spies connect to the panel when they are constructed, so they have to be declared after
    // it.
    QSignalSpy minimized_{&panel_, &UiBaseWidget::minimizedWidget};
    QSignalSpy normalized_{&panel_, &UiBaseWidget::normalizedWidget};
};

// Minimising twice guards the remembered geometry: the second call signals again, but must not
// store the shrunken panel at the origin as the place to return to. Restoring has to give 400 x
// 300 at (100, 100), the old limits and a visible placeholder.
TEST_F(UiBaseWidgetStates, MinimisingShrinksToTheTitleBarAtTheOriginAndRestoringPutsEverythingBack) {
    panel_.minimumWidget();
    EXPECT_EQ(minimized_.count(), 1);
    EXPECT_EQ(panel_.getWidgetStates(), UiBaseWidget::MinimumState);
    EXPECT_EQ(panel_.pos(), QPoint(0, 0));
    EXPECT_EQ(panel_.height(), panel_.getTitleWidget()->height());
    EXPECT_TRUE(placeholderOf(panel_)->isHidden());
    EXPECT_TRUE(panel_.isVisible());

    panel_.minimumWidget();
    EXPECT_EQ(minimized_.count(), 2);
    EXPECT_EQ(panel_.pos(), QPoint(0, 0));

    panel_.restoreWidget();
    EXPECT_EQ(normalized_.count(), 1);
    EXPECT_EQ(panel_.getWidgetStates(), UiBaseWidget::NormalState);
    EXPECT_EQ(panel_.geometry(), QRect(100, 100, 400, 300));
    EXPECT_EQ(panel_.minimumSize(), QSize(120, 80));
    EXPECT_EQ(panel_.maximumSize(), QSize(900, 700));
    EXPECT_FALSE(placeholderOf(panel_)->isHidden());
}

// The normalized signal belongs to the return from the minimum state; leaving full screen changes
// the state without it.
TEST_F(UiBaseWidgetStates, RestoringFromFullScreenGivesNoNormalizedSignal) {
    QSignalSpy maximumClicks(&panel_, &UiBaseWidget::maximumButtonClick);
    panel_.maximumWindow();
    EXPECT_EQ(panel_.getWidgetStates(), UiBaseWidget::MaximumState);
    EXPECT_TRUE(panel_.isFullScreen());
    EXPECT_EQ(maximumClicks.count(), 1);
    panel_.restoreWidget();
    EXPECT_EQ(panel_.getWidgetStates(), UiBaseWidget::NormalState);
    EXPECT_FALSE(panel_.isFullScreen());
    EXPECT_EQ(normalized_.count(), 0);
}

// Each call reports a click, so two calls give two of them, but only the second one restores and
// emits the normalized signal.
TEST_F(UiBaseWidgetStates, TheMinimumButtonTogglesAndTheCloseButtonCloses) {
    QSignalSpy minimumClicks(&panel_, &UiBaseWidget::minimumButtonClick);
    panel_.setMinimumStates();
    EXPECT_EQ(panel_.getWidgetStates(), UiBaseWidget::MinimumState);
    panel_.setMinimumStates();
    EXPECT_EQ(panel_.getWidgetStates(), UiBaseWidget::NormalState);
    EXPECT_EQ(minimumClicks.count(), 2);
    EXPECT_EQ(normalized_.count(), 1);

    QSignalSpy closed(&panel_, &UiBaseWidget::widgetClose);
    QTest::mouseClick(panel_.getTitleWidget()->closeButton(), Qt::LeftButton);
    EXPECT_EQ(closed.count(), 1);
    EXPECT_FALSE(panel_.isVisible());
}

// The same call floats the panel out and docks it again, and the button's image has to change with
// the state.
TEST(UiBaseWidget, AChildPanelFloatsOutAsAWindowAndBackIn) {
    QWidget host;
    auto* panel = new UiBaseWidget(&host, QStringLiteral("Child"), UiTitleWidget::FloattingButton | kClose, false, 0);
    QSignalSpy floatClicks(panel, &UiBaseWidget::floattingButtonClick);
    panel->floattingWindow();
    EXPECT_TRUE(panel->isWindow());
    // The image is recognised by its file name in the button's style sheet.
    EXPECT_TRUE(panel->getTitleWidget()->floattingButton()->styleSheet().contains(QStringLiteral("fixedleft-up.png")));
    panel->floattingWindow();
    EXPECT_FALSE(panel->isWindow());
    EXPECT_TRUE(panel->getTitleWidget()->floattingButton()->styleSheet().contains(QStringLiteral("floattingout-up.png")));
    EXPECT_EQ(floatClicks.count(), 2);
}
