#pragma once

#include <QApplication>
#include <QWidget>

namespace testsupport {

// The shown top-level window of that dialog class; null when there is none.
template <typename Dialog> Dialog* shownDialog() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* dialog = qobject_cast<Dialog*>(widget);
        if (dialog != nullptr && dialog->isVisible()) {
            return dialog;
        }
    }
    return nullptr;
}

} // namespace testsupport
