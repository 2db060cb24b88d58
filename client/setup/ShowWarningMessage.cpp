/*
 * Runs a warning box on the stack, so it is gone when the call returns; exec keeps handling events
 * meanwhile.
 */
#include "setup/ShowWarningMessage.h"

#include <QCoreApplication>
#include <QMessageBox>

void showWarningMessage(const QString& text, QWidget* parent) {
    QMessageBox box(QMessageBox::Warning, QCoreApplication::translate("QObject", "Warning"), text, QMessageBox::Ok,
                    parent);
    // CustomizeWindowHint turns off the default title bar buttons, and only the title is asked for
    // again.
    box.setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint);
    box.exec();
}
