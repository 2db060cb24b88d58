/*
 * Polls for a visible setting dialog from a timer, which still fires inside the dialog's modal
 * event loop while the code that opened it waits.
 */
#include "SettingDialogAnswerer.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QPushButton>

#include "emap/UiEmapSettingDialog.h"

SettingDialogAnswerer::SettingDialogAnswerer(std::function<void(UiEmapSettingDialog&)> fill, bool accept)
    : fill_(std::move(fill)), accept_(accept) {
    QObject::connect(&poll_, &QTimer::timeout, [this] { answer(); });
    poll_.start(10);
}

void SettingDialogAnswerer::answer() {
    QWidget* modal = QApplication::activeModalWidget();
    // The dialog is looked up among the modal widget's descendants, so it is found inside a
    // surrounding frame.
    auto* dialog = modal != nullptr ? modal->findChild<UiEmapSettingDialog*>() : nullptr;
    if (dialog == nullptr || !dialog->isVisible()) {
        return;
    }
    ++opened_;
    if (fill_) {
        fill_(*dialog);
    }
    auto* buttons = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    buttons->button(accept_ ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel)->click();
}
