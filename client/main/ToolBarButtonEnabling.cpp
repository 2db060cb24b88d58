/*
 * Switches the inner button of a tool button on or off, ignoring null.
 */
#include "main/ToolBarButtonEnabling.h"

#include "main/BaseToolButton.h"
#include "main/UiToolButton.h"

void setToolButtonEnabled(UiToolButton* button, bool enabled) {
    if (button != nullptr) {
        button->getButton()->setEnabled(enabled);
    }
}
