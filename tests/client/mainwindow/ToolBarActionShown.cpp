/*
 * Finds the action behind a widget placed on a tool bar, since QToolBar shows and hides such a
 * widget through its action.
 */
#include "ToolBarActionShown.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QToolBar>

namespace mainwindowtest {

bool actionShown(const QToolBar* bar, QWidget* button) {
    for (QAction* action : bar->actions()) {
        if (bar->widgetForAction(action) == button) {
            return action->isVisible();
        }
    }
    ADD_FAILURE() << "no action of the tool bar holds the button";
    return false;
}

} // namespace mainwindowtest
