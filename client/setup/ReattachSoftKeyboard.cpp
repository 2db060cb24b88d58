/*
 * Moves the visible keyboard to a new target by hiding it and showing it again for the widget that
 * has the focus at that moment, so the dialog must already have taken the focus.
 */
#include "setup/ReattachSoftKeyboard.h"

#include "interface/shell/UiGlobalHolder.h"
#include "widgets/UiKeyboard.h"

#include <QApplication>

void reattachSoftKeyboard() {
    UiKeyboard* keyboard = UiGlobalHolder::getInstance()->getKeyboard();
    if (keyboard->isHidden()) {
        return;
    }
    keyboard->show(nullptr, false);
    keyboard->show(QApplication::focusWidget(), true);
}
