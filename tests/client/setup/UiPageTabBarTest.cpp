/*
 * Checks how a tab bar divides its width: each sharing tab gets an equal part less 30, held
 * between 40 and 200. Widgets set through setPageTabButton follow that width, while trailing tabs
 * are left out of the sharing.
 */
#include "setup/UiPageTabBar.h"

#include <gtest/gtest.h>

namespace {

void addTabs(UiPageTabBar& bar, int count) {
    for (int i = 0; i < count; ++i) {
        bar.addTab(QString::number(i));
    }
}

} // namespace

TEST(UiPageTabBarTest, SharesTheBarWidthAmongTheTabsWithinItsLimits) {
    const struct {
        int barWidth;
        int tabs;
        int tabWidth;
    } cases[] = {{600, 4, 120}, {1000, 2, 200}, {600, 30, 40}, {400, 3, 103}};
    for (const auto& c : cases) {
        UiPageTabBar bar(nullptr);
        addTabs(bar, c.tabs);
        bar.setBarWidth(c.barWidth);
        EXPECT_EQ(bar.getTabWidth(), c.tabWidth) << c.barWidth << " / " << c.tabs;
    }
}

TEST(UiPageTabBarTest, SizesTheLeftSideWidgetsAndComputesAheadOfARemoval) {
    UiPageTabBar bar(nullptr);
    addTabs(bar, 4);
    bar.setBarWidth(600);
    auto* widget = new QWidget();
    widget->resize(10, 22);
    bar.setPageTabButton(2, QTabBar::LeftSide, widget);
    EXPECT_EQ(bar.tabButton(2, QTabBar::LeftSide), widget);
    EXPECT_EQ(widget->size(), QSize(120, 22));

    // The argument counts tabs about to go: 600 / (4 - 1) - 30 = 170, though the bar still holds
    // four.
    bar.updateTabWidth(1);
    EXPECT_EQ(bar.getTabWidth(), 170);
    EXPECT_EQ(widget->size(), QSize(170, 22));

    // With all four discounted there is nothing to divide by, so the last width stays.
    bar.updateTabWidth(4);
    EXPECT_EQ(bar.getTabWidth(), 170);
    EXPECT_EQ(widget->size(), QSize(170, 22));
}

TEST(UiPageTabBarTest, ATrailingTabKeepsItsOwnWidthAndItsWidget) {
    UiPageTabBar bar(nullptr);
    addTabs(bar, 4);
    bar.setTrailingTabCount(1);
    auto* trailing = new QWidget();
    trailing->resize(10, 22);
    bar.setTabButton(3, QTabBar::LeftSide, trailing);
    const int trailingWidth = bar.tabRect(3).width();
    bar.setBarWidth(400);
    EXPECT_EQ(bar.getTabWidth(), std::clamp((400 - trailingWidth) / 3 - 30, 40, 200));
    EXPECT_EQ(trailing->width(), 10);
}

TEST(UiPageTabBarTest, StartsAtTheSmallestWidthWhenNoTabSharesTheWidth) {
    UiPageTabBar bar(nullptr);
    bar.setBarWidth(600);
    EXPECT_EQ(bar.getTabWidth(), 40);
}
