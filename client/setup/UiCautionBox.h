#pragma once

#include <QMessageBox>

// The caution box of the setup pages and dialogs: modal, with the warning icon, the title "Caution", one
// "Ok" button and a title bar without a close button. GUI thread only.
class UiCautionBox : public QMessageBox {
    Q_OBJECT

public:
    UiCautionBox(const QString& text, QWidget* parent);

    // Shows the box and waits for its button; returns the standard-button code.
    static int showCaution(const QString& text, QWidget* parent);
};
