#pragma once

#include <QMenu>

// A menu that shows an action's tool tip beside the menu, to the right of it at the pointer's height.
class DropDownMenu : public QMenu {
    Q_OBJECT
public:
    explicit DropDownMenu(QWidget* parent);

protected:
    bool event(QEvent* event) override;
};
