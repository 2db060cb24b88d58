/*
 * Filters the key presses of an edit and the mouse releases of the edit and its text field. A
 * digit is sent on to the edit from inside the filter, so that the section before and after it can
 * be compared. The outcome stays in movedOnByDigit until the next key that is not a modifier, or
 * the next click, uses it up.
 */
#include "widgets/DateTimeTyping.h"

#include <QCoreApplication>
#include <QDateTimeEdit>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMetaObject>

#include <utility>

namespace {

bool isSeparatorKey(const QString& text) {
    return text.size() == 1 && text.front().isPrint() && !text.front().isLetterOrNumber() &&
           !text.front().isSpace();
}

bool isModifierKey(int key) {
    return key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_AltGr ||
           key == Qt::Key_Meta;
}

bool isDigitKey(const QString& text) {
    return text.size() == 1 && text.front().isDigit();
}

} // namespace

void DateTimeTyping::install(QObject* root) {
    if (root == nullptr) {
        return;
    }
    if (auto* edit = qobject_cast<QDateTimeEdit*>(root)) {
        install(edit);
    }
    for (QDateTimeEdit* edit : root->findChildren<QDateTimeEdit*>()) {
        install(edit);
    }
}

void DateTimeTyping::install(QDateTimeEdit* edit) {
    // Looking for an existing child makes it harmless to install on the same tree twice. Read-only
    // is checked at this moment only.
    if (edit != nullptr && !edit->isReadOnly() && edit->findChild<DateTimeTyping*>() == nullptr) {
        new DateTimeTyping(edit);
    }
}

DateTimeTyping::DateTimeTyping(QDateTimeEdit* edit) : QObject(edit), edit(edit) {
    // Keys reach the edit itself (its text field hands the focus to it); clicks land on the text field.
    edit->installEventFilter(this);
    if (auto* text = edit->findChild<QLineEdit*>()) {
        text->installEventFilter(this);
    }
}

bool DateTimeTyping::eventFilter(QObject* watched, QEvent* event) {
    // The digit sent by typeDigit comes back through this filter; without this test it would be
    // sent again without end.
    if (forwarding) {
        return false;
    }
    if (event->type() == QEvent::MouseButtonRelease) {
        // The click chooses a section anew, so a separator after it must reach the edit.
        movedOnByDigit = false;
        // After the edit has placed its cursor and taken its section from it.
        QMetaObject::invokeMethod(this, &DateTimeTyping::selectSectionUnderCursor, Qt::QueuedConnection);
        return false;
    }
    if (watched != edit || event->type() != QEvent::KeyPress) {
        return false;
    }
    const auto* key = static_cast<QKeyEvent*>(event);
    const QString text = key->text();
    // A modifier alone (the Shift of a ":") types nothing and changes nothing.
    if (isModifierKey(key->key())) {
        return false;
    }
    // Typing "14:3" on the hours: the 4 moves on to the minutes and sets the flag, the ":" is
    // swallowed, and the 3 lands in the minutes. A second ":" would reach the edit, as the first
    // cleared the flag.
    const bool afterMove = std::exchange(movedOnByDigit, false);
    if (afterMove && isSeparatorKey(text)) {
        return true;
    }
    if (isDigitKey(text)) {
        movedOnByDigit = typeDigit(event);
        return true;
    }
    return false;
}

void DateTimeTyping::selectSectionUnderCursor() {
    // The call is queued, so the focus may have left the edit by now.
    if (edit->hasFocus()) {
        edit->setSelectedSection(edit->currentSection());
    }
}

bool DateTimeTyping::typeDigit(QEvent* event) {
    const int section = edit->currentSectionIndex();
    forwarding = true;
    QCoreApplication::sendEvent(edit, event);
    forwarding = false;
    return edit->currentSectionIndex() != section;
}
