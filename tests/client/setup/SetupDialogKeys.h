#pragma once

// Driving a setup dialog as the operator does: typing into its fields and pressing its OK or Cancel.

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QButtonGroup>
#include <QDialog>
#include <QString>
#include <QTest>

namespace setuptest {

// Replaces the text of a line edit, spin box or text box key by key.
inline void retypeByKeys(QWidget* field, const QString& text) {
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(field)) {
        spin->selectAll();
    } else {
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    }
    QTest::keyClick(field, Qt::Key_Backspace);
    // The test library types only ASCII by key; other characters come as key events with their text.
    for (const QChar character : text) {
        if (character.unicode() < 0x80) {
            QTest::keyClick(field, character.toLatin1());
        } else {
            QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, QString(character), Qt::NoModifier);
        }
    }
}

// Clicks the base dialog's button of that id (OK 0, Cancel 1).
inline void clickDialogButton(const QDialog* dialog, int id) {
    QTest::mouseClick(dialog->findChild<QButtonGroup*>()->button(id), Qt::LeftButton);
}

} // namespace setuptest
