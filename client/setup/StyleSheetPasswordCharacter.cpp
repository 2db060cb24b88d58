/*
 * Forces a line edit to read its password character again.
 */
#include "setup/StyleSheetPasswordCharacter.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLineEdit>

void takeStyleSheetPasswordCharacter(QLineEdit* edit) {
    // Polishing comes first so that the style sheet is in effect when the edit handles the event.
    edit->ensurePolished();
    QEvent change(QEvent::StyleChange);
    QCoreApplication::sendEvent(edit, &change);
}
