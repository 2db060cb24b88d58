/*
 * Drives a progress bar from a timer while a camera search runs elsewhere. startSearch arms
 * tickTimer, and timeFunction moves the bar until the ticks run out and it calls reject.
 * Completion and cancel both go through stopAndFill, so the timer is stopped before the dialog
 * closes.
 */
#include "setup/camera/UiCameraAutoSearchDialog.h"

#include <QButtonGroup>
#include <QEvent>
#include <QPushButton>

#include "setup/MainWindowCentring.h"
#include "setup/UiDialogTitleBar.h"
#include "ui_UiCameraAutoSearchDialog.h"
#include "widgets/DialogButtonIds.h"

namespace {

// One hundred ticks make the time-out: ticks 1 to 99 move the bar, and the 100th calls reject
// after 100 x 300 ms = 30 s.
constexpr int kSearchTickMilliseconds = 300;
// The bar stops at 99; the tick after it is the 30-second time-out.
constexpr int kLastShownTick = 99;
constexpr int kFullBar = 100;

} // namespace

UiCameraAutoSearchDialog::UiCameraAutoSearchDialog(QWidget* parent)
    : UiSetupBaseDialog(parent, tr("Auto Search")), form_(new Ui::UiCameraAutoSearchDialog) {
    form_->setupUi(contentWidget);
    setSoftKeyboardButtonHidden(true);
    buttonGroup->button(kOkId)->hide();
    tickTimer.setInterval(kSearchTickMilliseconds);
    connect(&tickTimer, &QTimer::timeout, this, &UiCameraAutoSearchDialog::timeFunction);
}

UiCameraAutoSearchDialog::~UiCameraAutoSearchDialog() {
    delete form_;
}

void UiCameraAutoSearchDialog::startSearch() {
    tickTimer.start(kSearchTickMilliseconds);
    tickCount = 0;
    form_->autoProgressBar->setValue(0);
}

void UiCameraAutoSearchDialog::timeFunction() {
    if (tickCount < kLastShownTick) {
        ++tickCount;
        form_->autoProgressBar->setValue(tickCount);
        return;
    }
    tickTimer.stop();
    reject();
}

// Calls QDialog::reject by its qualified name, which bypasses this class's override and so emits
// no searchCanceled.
void UiCameraAutoSearchDialog::onSearchCompleted() {
    stopAndFill();
    QDialog::reject();
}

void UiCameraAutoSearchDialog::reject() {
    // Stopping first means isSearching already answers false in slots connected to searchCanceled.
    stopAndFill();
    emit searchCanceled();
    QDialog::reject();
}

void UiCameraAutoSearchDialog::stopAndFill() {
    tickTimer.stop();
    form_->autoProgressBar->setValue(kFullBar);
}

void UiCameraAutoSearchDialog::showEvent(QShowEvent* event) {
    MainWindowCentring::centreOnMainWindow(this);
    UiSetupBaseDialog::showEvent(event);
}

void UiCameraAutoSearchDialog::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        titleBar->setTitle(tr("Auto Search"));
    }
    UiSetupBaseDialog::changeEvent(event);
}
