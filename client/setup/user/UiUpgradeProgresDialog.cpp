/*
 * Polls a running upgrade and turns its end into a result. start() turns the notifications on,
 * notes the recorder and starts the timer; each tick then reads the progress and the last result
 * through static calls of IfSystemVersion. An abort notification does not end the job itself: it
 * sets uploadFailed_, and the next tick acts on it. The ends of a job pass through leaveJob(),
 * which puts the type back to idle, so whatever depends on the type has to run before it.
 * setUpgradeType() has to come before start(), because a tick with an idle type skips the polling.
 */
#include "setup/user/UiUpgradeProgresDialog.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QEvent>

#include <algorithm>
#include <array>

#include "core/CurrentSetupDevice.h"
#include "core/DVRConnectManager.h"
#include "setup/UiDialogTitleBar.h"
#include "setup/user/LineEditWidening.h"
#include "setup/user/UiUpgradeWarningDialog.h"
#include "setup/user/UpgradeNotificationHandler.h"
#include "ui_UiUpgradeProgresDialog.h"
#include "widgets/DialogButtonIds.h"

namespace {

constexpr int kTickMs = 300;
constexpr int kMostDots = 5;
constexpr int kFullProgress = 100;
constexpr int kLineEditSlack = 15;
// The codes that end either upgrade with failure.
constexpr std::array<KyvCode, 10> kUpgradeFailureCodes{4120013, 4120017, 3000005, 3000008, 3000009,
                                                       3000010, 3000011, 3000012, 3000013, 3000014};

} // namespace

UiUpgradeProgresDialog::UiUpgradeProgresDialog(QWidget* parent)
    : UiSetupBaseDialog(parent, tr("Upgrade")), form_(new Ui::UiUpgradeProgresDialog), notifications_(this) {
    form_->setupUi(contentWidget);
    setSoftKeyboardButtonHidden(true);
    // Created without a parent, so the destructor has to delete it; the QPointer turns that into a
    // delete of null if the dialog has gone earlier.
    warningDialog_ = new UiUpgradeWarningDialog(nullptr);
    timer_.setInterval(kTickMs);
    connect(&timer_, &QTimer::timeout, this, &UiUpgradeProgresDialog::timerFunction);
    connect(form_->lineEdit, &QLineEdit::textChanged, this,
            &UiUpgradeProgresDialog::on_fileNameLineEdit_textChanged);
    // Queued, so a copied notification is handled from the event loop and not inside the emit.
    connect(&notifications_, &ToolNotificationCopy::copied, this,
            &UiUpgradeProgresDialog::onNotifciationReceived, Qt::QueuedConnection);
    connectManager_ = DVRConnectManager::getInstance(true);
    if (connectManager_ != nullptr) {
        DVRConnectManager::returnInstance();
        connect(this, &UiUpgradeProgresDialog::setUpgradeStatus, connectManager_,
                &DVRConnectManager::setUpgradingStatusSlot);
    }
}

UiUpgradeProgresDialog::~UiUpgradeProgresDialog() {
    // Comes first, so that notifications are off before the widgets they could reach are deleted.
    notifications_.stop();
    delete warningDialog_.data();
    delete form_;
}

void UiUpgradeProgresDialog::setUpgradeType(int type) {
    if (type == kUpgradeFirmware || type == kUpgradeIpCamImage) {
        titleBar->setTitle(tr("Upgrade"));
        form_->label->setText(tr("Upgrad State"));
        form_->lineEdit->setText(tr("Upgrading ..."));
        QAbstractButton* retry = buttonGroup->button(kOkId);
        retry->setText(tr("Retry"));
        retry->show();
        retry->setEnabled(false);
    } else if (type == kImportConfiguration) {
        titleBar->setTitle(tr("Import"));
    } else if (type == kExportConfiguration) {
        titleBar->setTitle(tr("Export"));
    }
    upgradeType_ = type;
    warningDialog_->setUpgradeType(type);
}

void UiUpgradeProgresDialog::setUploadRecord(ToolDownloadTarget* record) {
    uploadRecord_ = record;
}

void UiUpgradeProgresDialog::start() {
    notifications_.start(connectManager_);
    jobRecorder_ = currentSetupDevice();
    emit setUpgradeStatus(jobRecorder_, true);
    buttonGroup->button(kOkId)->setEnabled(false);
    QString text;
    // An upload that failed at once has already left its result here; the flag makes the first
    // tick, 300 ms later, end the job as failed.
    uploadFailed_ = IfSystemVersion::getLastResult(text) != KYVCODE_S_OKAY;
    progress_ = 0;
    timer_.start();
    form_->progressBar->setMaximum(kFullProgress);
    form_->progressBar->setMinimum(0);
    form_->progressBar->setValue(0);
    form_->label_3->setText(QString::asprintf("%d%%", form_->progressBar->value()));
}

void UiUpgradeProgresDialog::timerFunction() {
    // Runs from 0 to 5 and back to 0, so the dots repeat after six ticks, or 1.8 s.
    dots_ = dots_ >= kMostDots ? 0 : dots_ + 1;
    if (upgradeType_ == kUpgradeFirmware || upgradeType_ == kUpgradeIpCamImage) {
        progress_ = IfSystemVersion::getProgress();
        QString text;
        const KyvCode code = IfSystemVersion::getLastResult(text);
        // Kept in a local because endWithFailure() clears uploadFailed_ and the type through
        // leaveJob(); a second evaluation further down could give another answer.
        const bool failed = uploadFailed_ || isJobFailure(code);
        if (failed) {
            endWithFailure(code, text);
        }
        showStatus(text);
        if (failed) {
            return;
        }
    }
    showProgress();
    if (progress_ >= kFullProgress) {
        endWithCompletion();
    }
}

// An abort code counts here for firmware only; an aborted image upgrade ends through
// uploadFailed_, which onNotifciationReceived() sets. The codes in the table count for both, so
// 3000005 fails either one.
bool UiUpgradeProgresDialog::isJobFailure(KyvCode code) const {
    if (upgradeType_ == kUpgradeFirmware && code == KYVCODE_M_TOOL_UPLOAD_ABORT) {
        return true;
    }
    return std::find(kUpgradeFailureCodes.begin(), kUpgradeFailureCodes.end(), code) !=
           kUpgradeFailureCodes.end();
}

// A progress above 100 ends the job without reaching the bar.
void UiUpgradeProgresDialog::showProgress() {
    if (progress_ <= kFullProgress) {
        form_->progressBar->setValue(progress_);
        // Read back from the bar, which ignores a value outside its range, so number and bar
        // agree.
        form_->label_3->setText(QString::asprintf("%d%%", form_->progressBar->value()));
    }
}

void UiUpgradeProgresDialog::showStatus(const QString& codeText) {
    const QString dots(dots_, QLatin1Char('.'));
    // With dots_ at 3 and no code text this reads "Upgrading ..."; a code text gets a space and
    // the same dots.
    form_->lineEdit->setText(codeText.isEmpty() ? tr("Upgrading ") + dots
                                                : codeText + QLatin1Char(' ') + dots);
}

void UiUpgradeProgresDialog::endWithFailure(KyvCode code, const QString& text) {
    timer_.stop();
    // Has to run before leaveJob(): the result dialog takes its title and its duty to report a
    // failure from upgradeType_, which leaveJob() sets to idle.
    showResult(code, text, false);
    leaveJob();
    // The base version by name, because this class's own accept() is the retry.
    QDialog::accept();
}

void UiUpgradeProgresDialog::endWithCompletion() {
    timer_.stop();
    if (upgradeType_ == kUpgradeFirmware || upgradeType_ == kUpgradeIpCamImage) {
        QString text;
        const KyvCode code = IfSystemVersion::getLastResult(text);
        showResult(code, text, true);
    } else {
        warningDialog_->setModal(true);
        warningDialog_->show();
    }
    leaveJob();
    QDialog::accept();
}

void UiUpgradeProgresDialog::showResult(KyvCode code, const QString& text, bool notice) {
    // The type goes first, since setResult() picks title and notice by it; clearNotice() can only
    // follow, as setResult() writes the notice.
    warningDialog_->setUpgradeType(upgradeType_);
    warningDialog_->setResult(text, code);
    if (!notice) {
        warningDialog_->clearNotice();
    }
    warningDialog_->setModal(true);
    // show() returns at once, so the caller's clean-up runs while the result is still open.
    warningDialog_->show();
}

void UiUpgradeProgresDialog::leaveJob() {
    upgradeType_ = kUpgradeIdle;
    uploadFailed_ = false;
    notifications_.stop();
    emit setUpgradeStatus(jobRecorder_, false);
}

// The "Retry" button, disabled from setUpgradeType on.
void UiUpgradeProgresDialog::accept() {
    if (uploadRecord_ != nullptr) {
        if (upgradeType_ == kUpgradeFirmware) {
            systemVersion_.uploadFirmware(uploadRecord_, currentSetupDevice());
        } else if (upgradeType_ == kUpgradeIpCamImage) {
            systemVersion_.uploadIpCamImage(uploadRecord_, currentSetupDevice());
        }
    }
    leaveJob();
}

// Cancel, and the close when the recorder disconnects: the job ends without a result.
void UiUpgradeProgresDialog::reject() {
    timer_.stop();
    if (upgradeType_ == kUpgradeFirmware || upgradeType_ == kUpgradeIpCamImage) {
        // Sent while the type still tells that an upgrade runs, and to the recorder of the job,
        // which need not be the one selected now.
        systemVersion_.cancelTransfer(jobRecorder_);
    }
    leaveJob();
    QDialog::reject();
}

void UiUpgradeProgresDialog::on_fileNameLineEdit_textChanged(const QString& text) {
    LineEditWidening::widenToText(form_->lineEdit, text, kLineEditSlack);
}

void UiUpgradeProgresDialog::setTabFocus() {}

void UiUpgradeProgresDialog::onNotifciationReceived(QUuid recorder, int service, KyvCode event, qintptr code,
                                                    QByteArray text) {
    // handle() stands first so that it sees each notification; only one it accepts can mark the
    // upload as failed.
    if (UpgradeNotificationHandler::handle(*this, recorder, service, event, code, text) &&
        event == KYVCODE_M_TOOL_UPLOAD_ABORT) {
        uploadFailed_ = true;
    }
}

void UiUpgradeProgresDialog::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        form_->retranslateUi(contentWidget);
    }
    UiSetupBaseDialog::changeEvent(event);
}
