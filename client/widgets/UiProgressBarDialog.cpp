/*
 * Drives a progress bar and its percentage label, and replaces the base dialog's OK and Cancel
 * handling with its own slots. OK starts hidden with the text Finish, and both slots hide it again
 * on closing, so the same dialog can be shown for another task. Callers set the range before the
 * progress, because the percentage is worked out from it, and call reset() to clear an earlier
 * cancel.
 */
#include "widgets/UiProgressBarDialog.h"

#include "setup/MainWindowCentring.h"
#include "ui_UiProgressBarDialog.h"
#include "widgets/DialogButtonIds.h"

#include <QAbstractButton>
#include <QButtonGroup>

namespace {

const char* const kBarStyleSheet =
    "QProgressBar:horizontal {background-image: url(./images/OutputVideoClip/progressbar-bottom.png);"
    "border: 0px black;border-radius: 0px;padding-top: 2px;padding-bottom: 2px;padding-right: 2px;"
    "padding-left: 2px;text-align: right;}QProgressBar::chunk:horizontal {border-image: "
    "url(./images/OutputVideoClip/progressbar-up.png);}";

} // namespace

UiProgressBarDialog::UiProgressBarDialog(QWidget* parent)
    : UiSetupBaseDialog(parent, QStringLiteral(" ")), form_(new Ui::UiProgressBarDialog) {
    form_->setupUi(contentWidget);
    setSoftKeyboardButtonHidden(true);
    form_->progressBar->setStyleSheet(QString::fromLatin1(kBarStyleSheet));
    QAbstractButton* okButton = buttonGroup->button(kOkId);
    QAbstractButton* cancelButton = buttonGroup->button(kCancelId);
    // The base dialog accepts and rejects on its own; here both buttons go through this dialog's slots.
    disconnect(okButton, nullptr, this, nullptr);
    disconnect(cancelButton, nullptr, this, nullptr);
    connect(okButton, &QAbstractButton::clicked, this, &UiProgressBarDialog::ok);
    connect(cancelButton, &QAbstractButton::clicked, this, &UiProgressBarDialog::cancel);
    okButton->hide();
    okButton->setText(tr("Finish"));
}

UiProgressBarDialog::~UiProgressBarDialog() {
    delete form_;
}

void UiProgressBarDialog::setRange(int minimum, int maximum) {
    form_->progressBar->setRange(minimum, maximum);
}

// An empty range shows 0% rather than dividing by zero.
void UiProgressBarDialog::setProgress(int value) {
    form_->progressBar->setValue(value);
    const qint64 span = qint64(form_->progressBar->maximum()) - form_->progressBar->minimum();
    // For a range of 0 to 200, the value 50 gives 50 * 100 / 200 = 25%. In 64 bits the product
    // cannot overflow, while an int would above about 21 million.
    const qint64 percent = span > 0 ? qint64(value) * 100 / span : 0;
    form_->label_3->setText(QStringLiteral("%1%").arg(percent));
}

int UiProgressBarDialog::getMaximum() const {
    return form_->progressBar->maximum();
}

void UiProgressBarDialog::reset() {
    cancelled_ = false;
    form_->progressBar->reset();
}

void UiProgressBarDialog::cancel() {
    // Set before closing, so code that runs when the dialog finishes already sees it. The base
    // reject() is named explicitly because the override here does nothing.
    cancelled_ = true;
    QDialog::reject();
    showCancelOnly();
}

void UiProgressBarDialog::ok() {
    accept();
    showCancelOnly();
}

void UiProgressBarDialog::showCancelOnly() {
    buttonGroup->button(kOkId)->hide();
    buttonGroup->button(kCancelId)->show();
}

// QDialog sends both Escape and a window close through reject(), so the empty body keeps the
// dialog open.
void UiProgressBarDialog::reject() {}

void UiProgressBarDialog::showEvent(QShowEvent* event) {
    MainWindowCentring::centreOnMainWindow(this);
    UiSetupBaseDialog::showEvent(event);
}
