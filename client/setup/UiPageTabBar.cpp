/*
 * Works out one common width for the page tabs from the stored bar width and resizes their
 * left-side widgets to it.
 */
#include "setup/UiPageTabBar.h"

#include <algorithm>

namespace {

constexpr int kMinimumTabWidth = 40;
constexpr int kMaximumTabWidth = 200;
constexpr int kTabDecoration = 30;

} // namespace

UiPageTabBar::UiPageTabBar(QWidget* parent) : QTabBar(parent) {}

// removing is the number of tabs that count() still includes but that should no longer get a
// share.
void UiPageTabBar::computeTabWidth(int removing) {
    const int trailingWidth = trailingTabCount_ != 0 ? tabRect(count() - 1).width() : 0;
    const int sharing = count() - removing - trailingTabCount_;
    // With no tab left to share the width, the last width stays.
    if (sharing <= 0) {
        return;
    }
    // With a bar of 400, no trailing tab and 5 tabs, 400 / 5 - 30 gives 50; with one being
    // removed, 400 / 4 - 30 gives 70. Ten tabs would give 10 and are held at 40.
    const int width = (barWidth_ - trailingWidth) / sharing - kTabDecoration;
    tabWidth_ = std::clamp(width, kMinimumTabWidth, kMaximumTabWidth);
}

void UiPageTabBar::relayoutTabButtons() {
    for (int index = count() - trailingTabCount_ - 1; index >= 0; --index) {
        QWidget* widget = tabButton(index, QTabBar::LeftSide);
        if (widget != nullptr) {
            widget->resize(tabWidth_, widget->height());
        }
    }
}

void UiPageTabBar::setPageTabButton(int index, QTabBar::ButtonPosition position, QWidget* widget) {
    if (widget != nullptr) {
        computeTabWidth(0);
        // Sized here because the widget is not on its tab yet and relayoutTabButtons would miss
        // it.
        widget->resize(tabWidth_, widget->height());
    }
    relayoutTabButtons();
    setTabButton(index, position, widget);
}

void UiPageTabBar::updateTabWidth(int removing) {
    computeTabWidth(removing);
    relayoutTabButtons();
}

void UiPageTabBar::setBarWidth(int width) {
    barWidth_ = width;
    updateTabWidth(0);
}
