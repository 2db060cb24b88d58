/*
 * Passes the enabled state to the button's inner widget and ignores null.
 */
#include "widgets/ToolBarButtonEnabling.h"

#include "widgets/BaseToolButton.h"
#include "widgets/UiToolButton.h"

void setToolButtonEnabled(UiToolButton* button, bool enabled) {
    if (button != nullptr) {
        button->getButton()->setEnabled(enabled);
    }
}
