#pragma once

#include <QString>

class QWidget;

// A modal box with the warning icon and one OK button, titled "Warning" (both translated in the general
// context), in a window whose title bar has no system buttons. Returns when the operator closed it.
void showWarningMessage(const QString& text, QWidget* parent = nullptr);
