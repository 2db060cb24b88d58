#pragma once

#include <QTabBar>

// A tab bar that shares its width evenly among the page tabs (40 to 200 each) and sizes the widgets put on
// the tabs' left side to that width. A number of trailing tabs keep their own width.
class UiPageTabBar : public QTabBar {
    Q_OBJECT
public:
    explicit UiPageTabBar(QWidget* parent);

    void setPageTabButton(int index, QTabBar::ButtonPosition position, QWidget* widget);
    void updateTabWidth(int removing);
    void setBarWidth(int width);
    void setTrailingTabCount(int count) {
        trailingTabCount_ = count;
    }
    int getTabWidth() const {
        return tabWidth_;
    }

private:
    void computeTabWidth(int removing);
    void relayoutTabButtons();

    int barWidth_ = 400;
    int tabWidth_ = 40;
    int trailingTabCount_ = 0;
};
