/*
 * Switches the shared keyboard between shown and hidden, judging by its current state, and does
 * nothing when there is none. The focus widget is read at the moment of showing.
 */
#include "setup/ToggleSoftKeyboard.h"

#include <QApplication>

#include "interface/shell/UiGlobalHolder.h"
#include "widgets/UiKeyboard.h"

void toggleSoftKeyboard() {
    UiKeyboard* keyboard = UiGlobalHolder::getInstance()->getKeyboard();
    if (keyboard == nullptr) {
        return;
    }
    if (keyboard->isHidden()) {
        keyboard->move(0, 0);
        keyboard->show(QApplication::focusWidget(), true);
    } else {
        keyboard->show(nullptr, false);
    }
}
