/*
 * Emits after QLineEdit's own focus handling; on focus gain, directly connected slots still see
 * the old text.
 */
#include "widgets/KyvLineEdit.h"

KyvLineEdit::KyvLineEdit(QWidget* parent) : QLineEdit(parent) {}

void KyvLineEdit::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    emit focussed(true);
    setText(QString());
}

void KyvLineEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    emit focussed(false);
}
