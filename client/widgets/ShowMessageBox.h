#pragma once

#include <QString>

class QWidget;

// The type argument of showMessageBox: which buttons and icon the box shows. Any value other than 0, 1
// and 3 shows a notice with one "OK" button.
enum MessageBoxType {
    MessageBoxYesCancel = 0,
    MessageBoxYesNoCancel = 1,
    MessageBoxInformation = 2,
    MessageBoxWarning = 3,
};

// The client's modal question and notice box. Button captions are translated in the general context.
// Returns the QMessageBox::StandardButton value of the button that ended it. GUI thread only.
int showMessageBox(const QString& title, const QString& text, int type, QWidget* parent);
