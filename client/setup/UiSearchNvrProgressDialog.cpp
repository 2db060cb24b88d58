/*
 * Shows how far a recorder search has come and tells its owner when the dialog is rejected. The
 * owner moves the bar through setProgressValue and can stop its search on rejectSearchNvrProgress.
 */
#include "setup/UiSearchNvrProgressDialog.h"

#include <QButtonGroup>
#include <QEvent>
#include <QPushButton>

#include "setup/MainWindowCentring.h"
#include "ui_UiSearchNvrProgressDialog.h"

namespace {

constexpr int kOkButton = 0;
constexpr char kProgressStyle[] =
    "QProgressBar:horizontal {border: 0px black;border-radius: 1px;background: "
    "url(./images/OutputVideoClip/progressbar-bottom.png);text-align: center;}QProgressBar::chunk:horizontal "
    "{background-image: url(./images/OutputVideoClip/progressbar-up.png);}";

} // namespace

UiSearchNvrProgressDialog::UiSearchNvrProgressDialog(QWidget* parent)
    : UiSetupBaseDialog(parent, QString()), form_(new Ui::UiSearchNvrProgressDialog) {
    // The form fills only the base dialog's content area; the button hidden below belongs to the
    // base dialog.
    form_->setupUi(contentWidget);
    setSoftKeyboardButtonHidden(true);
    buttonGroup->button(kOkButton)->hide();
    form_->autoProgressBar->setStyleSheet(QString::fromLatin1(kProgressStyle));
}

UiSearchNvrProgressDialog::~UiSearchNvrProgressDialog() {
    delete form_;
}

void UiSearchNvrProgressDialog::setProgressValue(int value) {
    form_->autoProgressBar->setValue(value);
}

int UiSearchNvrProgressDialog::progressValue() const {
    return form_->autoProgressBar->value();
}

void UiSearchNvrProgressDialog::reject() {
    // Emitted while the dialog is still open, so directly connected slots have finished before
    // QDialog::reject hides it.
    emit rejectSearchNvrProgress();
    QDialog::reject();
}

// Made without a parent, the window would open at the screen's corner.
void UiSearchNvrProgressDialog::showEvent(QShowEvent* event) {
    MainWindowCentring::centreOnMainWindow(this);
    UiSetupBaseDialog::showEvent(event);
}

void UiSearchNvrProgressDialog::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        // Takes contentWidget, the widget that setupUi filled, not the dialog itself.
        form_->retranslateUi(contentWidget);
    }
    UiSetupBaseDialog::changeEvent(event);
}
