/*
 * Builds a message box on the stack, gives it the buttons and icon for the type, and blocks in
 * exec() until the user ends it.
 */
#include "widgets/ShowMessageBox.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QPushButton>

namespace {

void addButton(QMessageBox& box, QMessageBox::StandardButton button, const char* caption) {
    // The box creates its standard button first, then the caption replaces Qt's own text, so the
    // button keeps its role and return value.
    box.addButton(button)->setText(QCoreApplication::translate("QObject", caption));
}

} // namespace

int showMessageBox(const QString& title, const QString& text, int type, QWidget* parent) {
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::NoButton, parent,
                    Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    // A title bar without system menu, close, minimise or maximise buttons.
    box.setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint);
    switch (type) {
    // The two question types set no icon and so keep the Question icon from the constructor.
    case MessageBoxYesCancel:
        addButton(box, QMessageBox::Yes, "Yes");
        addButton(box, QMessageBox::Cancel, "Cancel");
        break;
    case MessageBoxYesNoCancel:
        addButton(box, QMessageBox::Yes, "Yes");
        addButton(box, QMessageBox::No, "No");
        addButton(box, QMessageBox::Cancel, "Cancel");
        break;
    case MessageBoxWarning:
        addButton(box, QMessageBox::Ok, "OK");
        box.setIcon(QMessageBox::Warning);
        break;
    // Takes MessageBoxInformation and any unknown number.
    default:
        addButton(box, QMessageBox::Ok, "OK");
        box.setIcon(QMessageBox::Information);
        break;
    }
    return box.exec();
}
