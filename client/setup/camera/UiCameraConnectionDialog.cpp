/*
 * Shows a connection attempt as growing dots and then its outcome as text. startConnecting runs
 * two timers: connectTimer repeats and draws the dots, answerTimer fires once if no answer comes.
 * Both an answer and the time-out end in onConnectionCompleted, which swaps Cancel for OK. outcome
 * is empty while the attempt is pending and lets a language change show the result again.
 */
#include "setup/camera/UiCameraConnectionDialog.h"

#include <QButtonGroup>
#include <QEvent>
#include <QPushButton>
#include <QtDebug>

#include "interface/shell/UiGlobalHolder.h"
#include "setup/MainWindowCentring.h"
#include "setup/UiDialogTitleBar.h"
#include "ui_UiCameraConnectionDialog.h"
#include "widgets/DialogButtonIds.h"

namespace {

constexpr int kConnectTickMilliseconds = 1000;
constexpr int kTicksPerDotRound = 10;

} // namespace

UiCameraConnectionDialog::UiCameraConnectionDialog(QWidget* parent)
    : UiSetupBaseDialog(parent, tr("Camera Connecting")), form_(new Ui::UiCameraConnectionDialog) {
    form_->setupUi(contentWidget);
    setSoftKeyboardButtonHidden(true);
    connect(&connectTimer, &QTimer::timeout, this, &UiCameraConnectionDialog::timeFunction);
    answerTimer.setSingleShot(true);
    // A missing answer is treated as a completed attempt with kConnectFailed, so it takes the same
    // path as a real failure.
    connect(&answerTimer, &QTimer::timeout, this, [this] { onConnectionCompleted(kConnectFailed); });
    buttonGroup->button(kOkId)->hide();
}

UiCameraConnectionDialog::~UiCameraConnectionDialog() {
    delete form_;
}

// Undoes what onConnectionCompleted left behind, so the dialog can be used again: Cancel replaces
// OK, and the cleared outcome keeps a language change from bringing back the old result.
void UiCameraConnectionDialog::startConnecting() {
    buttonGroup->button(kOkId)->hide();
    buttonGroup->button(kCancelId)->show();
    outcome.reset();
    form_->label->setText(tr("Connecting"));
    connectTimer.start(kConnectTickMilliseconds);
    answerTimer.start(answerWait);
    tickCount = 0;
}

// Tick n shows n % 10 dots: 0 to 9, one more each second, starting again every ten seconds.
void UiCameraConnectionDialog::timeFunction() {
    ++tickCount;
    if (tickCount % kTicksPerDotRound == 0) {
        form_->label->setText(tr("Connecting"));
    } else {
        form_->label->setText(form_->label->text() + QLatin1Char('.'));
    }
}

// Nothing bars a second call: an answer that arrives after the time-out replaces the failure text.
void UiCameraConnectionDialog::onConnectionCompleted(int code) {
    qDebug("UiCameraConnectionDialog::onConnectionCompleted");
    outcome = code;
    showOutcome(code);
    connectTimer.stop();
    answerTimer.stop();
    buttonGroup->button(kOkId)->show();
    buttonGroup->button(kCancelId)->hide();
}

void UiCameraConnectionDialog::showOutcome(int code) {
    // This code has its own text here, which asks the user to apply again; other codes take theirs
    // from the shared error texts.
    if (code == kServerBusy) {
        form_->label->setText(tr("Server is busy, please wait and apply the configuration again."));
    } else {
        form_->label->setText(UiGlobalHolder::getInstance()->getErrorText(code));
    }
}

void UiCameraConnectionDialog::reject() {
    // Asked before the timers stop, so that stopping them cannot alter the answer. Closing the
    // dialog after an outcome emits no connectionCanceled.
    const bool connecting = isConnecting();
    connectTimer.stop();
    answerTimer.stop();
    if (connecting) {
        emit connectionCanceled();
    }
    QDialog::reject();
}

// Made without a parent, the window would open at the screen's corner.
void UiCameraConnectionDialog::showEvent(QShowEvent* event) {
    MainWindowCentring::centreOnMainWindow(this);
    UiSetupBaseDialog::showEvent(event);
}

void UiCameraConnectionDialog::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        // Rewrites the label with the form's own text, so the outcome has to be put back
        // afterwards.
        form_->retranslateUi(contentWidget);
        // The form's text is "Connecting"; a shown outcome stays, in the new language.
        if (outcome.has_value()) {
            showOutcome(*outcome);
        }
        titleBar->setTitle(tr("Camera Connecting"));
    }
    UiSetupBaseDialog::changeEvent(event);
}
