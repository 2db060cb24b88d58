/*
 * Builds a caution box from QMessageBox, setting flags, texts and the button in the constructor.
 * showCaution keeps the box on the stack and blocks until it is closed.
 */
#include "setup/UiCautionBox.h"

#include <QPushButton>

UiCautionBox::UiCautionBox(const QString& text, QWidget* parent) : QMessageBox(parent) {
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(true);
    setIcon(QMessageBox::Warning);
    setWindowTitle(tr("Caution"));
    setText(text);
    // The standard button keeps its Ok code for exec's result, while its label comes from this
    // class's own translation.
    addButton(QMessageBox::Ok)->setText(tr("Ok"));
}

int UiCautionBox::showCaution(const QString& text, QWidget* parent) {
    UiCautionBox box(text, parent);
    return box.exec();
}
