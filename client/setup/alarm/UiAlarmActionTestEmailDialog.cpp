/*
 * Shows the progress of a test email and then its result. startTest runs a timer whose ticks
 * animate the text; a reported result or too many ticks both end in finish, which stops the timer
 * and offers OK. Closing with OK emits emailTestCanceled, also after a result has arrived.
 */
#include "setup/alarm/UiAlarmActionTestEmailDialog.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QEvent>
#include <QtDebug>

#include "interface/shell/UiGlobalHolder.h"
#include "setup/MainWindowCentring.h"
#include "setup/UiDialogTitleBar.h"
#include "ui_UiAlarmActionTestEmailDialog.h"
#include "widgets/DialogButtonIds.h"

namespace {

// "Testing" starts again without dots every this many ticks.
constexpr int kTestMailDotCycle = 10;

} // namespace

UiAlarmActionTestEmailDialog::UiAlarmActionTestEmailDialog(QWidget* parent)
    : UiSetupBaseDialog(parent, tr("Test Email")), form_(new Ui::UiAlarmActionTestEmailDialog) {
    form_->setupUi(contentWidget);
    setSoftKeyboardButtonHidden(true);
    connect(&timer_, &QTimer::timeout, this, &UiAlarmActionTestEmailDialog::timeFunction);
    // Neither button is offered until finish shows OK.
    buttonGroup->button(kOkId)->hide();
    buttonGroup->button(kCancelId)->hide();
}

UiAlarmActionTestEmailDialog::~UiAlarmActionTestEmailDialog() {
    delete form_;
}

// Can be called again for a new test: it hides the OK button left by the last one and restarts
// both text and tick count.
void UiAlarmActionTestEmailDialog::startTest() {
    buttonGroup->button(kOkId)->hide();
    form_->label->setText(tr("Testing"));
    timer_.start(kTickMilliseconds);
    ticks_ = 0;
}

void UiAlarmActionTestEmailDialog::timeFunction() {
    // A tick handled after the timer stopped would overwrite the result text.
    if (!timer_.isActive()) {
        return;
    }
    // Tick 0 shows plain "Testing", ticks 1 to 9 add a dot each, and tick 10 starts again without
    // dots.
    if (ticks_ % kTestMailDotCycle != 0) {
        form_->label->setText(form_->label->text() + QLatin1Char('.'));
    } else {
        form_->label->setText(tr("Testing"));
    }
    ++ticks_;
    // Checked after counting, so the tick that brings the count to kTimeOutTicks ends the test and
    // its text is replaced at once.
    if (ticks_ >= kTimeOutTicks) {
        finish(tr("Test time out"));
    }
}

void UiAlarmActionTestEmailDialog::onEmailTestCompleted(int code) {
    qDebug("UiAlarmActionTestEmailDialog::onEmailTestCompleted: %d", code);
    // Success and failure take the same path; the code's text tells them apart.
    finish(UiGlobalHolder::getInstance()->getErrorText(code));
}

void UiAlarmActionTestEmailDialog::finish(const QString& text) {
    timer_.stop();
    form_->label->setText(text);
    buttonGroup->button(kOkId)->show();
    buttonGroup->button(kCancelId)->hide();
}

void UiAlarmActionTestEmailDialog::accept() {
    // Stopped before closing, so no time-out is reported to a dialog already closed.
    timer_.stop();
    emit emailTestCanceled();
    UiSetupBaseDialog::accept();
}

void UiAlarmActionTestEmailDialog::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        form_->retranslateUi(contentWidget);
        titleBar->setTitle(tr("Test Email"));
    }
    UiSetupBaseDialog::changeEvent(event);
}

void UiAlarmActionTestEmailDialog::showEvent(QShowEvent* event) {
    UiSetupBaseDialog::showEvent(event);
    MainWindowCentring::centreOnMainWindow(this);
}
