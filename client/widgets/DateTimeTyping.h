#pragma once

#include <QObject>

class QDateTimeEdit;

// Lets the operator type a date or time into an edit, not only step it with the arrows. A click selects the
// section under the pointer, so that the digits typed replace it (Qt leaves a bare cursor there, and a digit
// typed after the section's own digits is refused). A separator typed right after the digits that filled a
// section and moved the edit on to the next one is that same move, so "14:00:00" typed on the hours gives
// 14:00:00 (Qt would move on twice and put the minutes into the seconds). Owned by its edit.
class DateTimeTyping : public QObject {
    Q_OBJECT
public:
    // Every edit below `root` that the operator may change; the root itself when it is one.
    static void install(QObject* root);
    static void install(QDateTimeEdit* edit);

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit DateTimeTyping(QDateTimeEdit* edit);

    void selectSectionUnderCursor();
    // The key given to the edit as it is; true when it filled its section and moved on.
    bool typeDigit(QEvent* event);

    QDateTimeEdit* edit;
    bool forwarding = false;
    bool movedOnByDigit = false;
};
