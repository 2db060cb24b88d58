/*
 * Handles tool tip events over an action itself and leaves all others to QMenu.
 */
#include "widgets/DropDownMenu.h"

#include <QHelpEvent>
#include <QToolTip>

DropDownMenu::DropDownMenu(QWidget* parent) : QMenu(parent) {}

bool DropDownMenu::event(QEvent* event) {
    if (event->type() != QEvent::ToolTip) {
        return QMenu::event(event);
    }
    const auto* help = static_cast<QHelpEvent*>(event);
    const QAction* action = actionAt(help->pos());
    if (action == nullptr) {
        return QMenu::event(event);
    }
    // An open menu is a window of its own, so x() is already a screen coordinate.
    const QPoint place(x() + width(), help->globalPos().y() - 10);
    QToolTip::showText(place, action->toolTip(), this, rect());
    return true;
}
