#pragma once

#include <QApplication>
#include <QWidget>

#include "setup/system/UiSystemHardwareDeviceDialog.h"

// The POS device dialog the hardware device page shows (a window of its own), if any.
inline UiSystemHardwareDeviceDialog* shownPosDeviceDialog() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* dialog = qobject_cast<UiSystemHardwareDeviceDialog*>(widget);
        if (dialog != nullptr && dialog->isVisible()) {
            return dialog;
        }
    }
    return nullptr;
}
