// The holder's widgets. These members are built into the shell's widget library, not with the rest of the
// holder: the core library below it holds no widget.
#include "interface/shell/UiGlobalHolder.h"

#include "widgets/UiKeyboard.h"
#include "widgets/UiStartPanel.h"

UiKeyboard* UiGlobalHolder::getKeyboard() {
    if (keyboard_ == nullptr) {
        keyboard_ = new UiKeyboard;
    }
    return keyboard_;
}

UiStartPanel* UiGlobalHolder::getStartPanel() {
    if (startPanel_ == nullptr) {
        startPanel_ = new UiStartPanel;
    }
    return startPanel_;
}

void UiGlobalHolder::releaseWidgets() {
    delete startPanel_;
    startPanel_ = nullptr;
    delete keyboard_;
    keyboard_ = nullptr;
}
