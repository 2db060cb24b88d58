/*
 * Runs a waiting box from a one-second timer. Showing it resets the text, the count and the Cancel
 * button; timeFunction then animates the text and finally stops the timer and enables Cancel.
 * Closing through reject stops the timer as well, so a hidden box does not go on ticking.
 */
#include "setup/UiCmsWaitDialog.h"

#include "interface/shell/UiGlobalHolder.h"
#include "setup/UiDialogTitleBar.h"
#include "ui_UiCmsWaitDialog.h"
#include "widgets/DialogButtonIds.h"

#include <QButtonGroup>
#include <QDebug>
#include <QEvent>
#include <QMainWindow>
#include <QPushButton>

namespace {

constexpr int kTickMilliseconds = 1000;
constexpr int kTicksPerRound = 10;
// Counting starts at 0, so tick 29 is the thirtieth and comes about 30 seconds after the showing.
constexpr int kLastTick = 29;

} // namespace

UiCmsWaitDialog::UiCmsWaitDialog(QWidget* parent)
    : UiSetupBaseDialog(parent, QString()), form_(new Ui::UiCmsWaitDialog) {
    form_->setupUi(contentWidget);
    setSoftKeyboardButtonHidden(true);
    connect(&timer_, &QTimer::timeout, this, &UiCmsWaitDialog::timeFunction);
    buttonGroup->button(kOkId)->hide();
    buttonGroup->button(kCancelId)->show();
}

UiCmsWaitDialog::~UiCmsWaitDialog() {
    delete form_;
}

void UiCmsWaitDialog::showEvent(QShowEvent* event) {
    // The same dialog can be shown again after an earlier wait enabled Cancel, so the button is
    // locked anew.
    buttonGroup->button(kCancelId)->setEnabled(false);
    form_->label->setText(tr("Please wait"));
    timer_.start(kTickMilliseconds);
    ticks_ = 0;
    centreOnMainWindow();
    UiSetupBaseDialog::showEvent(event);
}

void UiCmsWaitDialog::centreOnMainWindow() {
    const QMainWindow* mainWindow = UiGlobalHolder::getInstance()->getMainWindow();
    if (mainWindow == nullptr) {
        return;
    }
    const QRect frame = mainWindow->frameGeometry();
    const QPoint centre = frame.topLeft() + QPoint(frame.width() / 2, frame.height() / 2);
    // A main window frame at (100, 50) of 800 x 600 has its centre at (500, 350); a box of 300 x
    // 100 then moves to (350, 300).
    move(centre - QPoint(width() / 2, height() / 2));
}

void UiCmsWaitDialog::timeFunction() {
    // Ticks 0, 10 and 20 restore the plain text and the nine ticks after them add a dot, so the
    // text grows to nine dots before it starts over.
    if (ticks_ % kTicksPerRound != 0) {
        form_->label->setText(form_->label->text() + ".");
    } else {
        form_->label->setText(tr("Please wait"));
    }
    // Compares the old count and then raises it, so the count advances on the last tick too.
    if (ticks_++ == kLastTick) {
        timer_.stop();
        qDebug() << "Time out";
        buttonGroup->button(kCancelId)->setEnabled(true);
    }
}

void UiCmsWaitDialog::reject() {
    timer_.stop();
    QDialog::reject();
}

void UiCmsWaitDialog::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        form_->retranslateUi(contentWidget);
        titleBar->setTitle(QString());
    }
    UiSetupBaseDialog::changeEvent(event);
}
