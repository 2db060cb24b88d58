/*
 * Polls the active modal widget every 10 ms and, when it is a visible file dialog, notes it and
 * then accepts or rejects it.
 */
#include "FileDialogAnswerer.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>

FileDialogAnswerer::FileDialogAnswerer(const QString& fileName) : fileName_(fileName) {
    QObject::connect(&poll_, &QTimer::timeout, [this] { answer(); });
    poll_.start(10);
}

void FileDialogAnswerer::answer() {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr || !dialog->isVisible())
        return;
    // Noted before the dialog is closed, so a cancelled one counts as opened too.
    opened_.append({dialog->windowTitle(), dialog->directory().absolutePath()});
    if (fileName_.isEmpty()) {
        dialog->reject();
        return;
    }
    dialog->selectFile(fileName_);
    // QFileDialog keeps its accept protected; through the base it runs all the same.
    static_cast<QDialog*>(dialog)->accept();
}
