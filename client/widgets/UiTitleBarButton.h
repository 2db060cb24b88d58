#pragma once

#include <QPushButton>

// A flat image button of a panel's title bar; its pictures come from the style sheet the title bar gives it.
class UiTitleBarButton : public QPushButton {
    Q_OBJECT
public:
    explicit UiTitleBarButton(QWidget* parent = nullptr);
};
