/*
 * Runs firmware and image upgrades and the import and export of a configuration from one dialog,
 * steered by upgradeType_. Choosing a file fills the transfer record and checks the file; the
 * result decides whether the job button is enabled. accept() then starts the job: an upgrade is
 * handed to the progress dialog, while an import or export is waited for here in a local event
 * loop and its result goes to the warning dialog. That loop ends on an end code, or through
 * cancelled_ or transferAborted_, which other handlers set while it runs.
 */
#include "setup/user/UiUpgradeDialog.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCoreApplication>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QTimer>

#include "core/CurrentSetupDevice.h"
#include "core/DVRConnectManager.h"
#include "interface/shell/UiGlobalHolder.h"
#include "setup/MainWindowCentring.h"
#include "setup/ReattachSoftKeyboard.h"
#include "setup/UiCmsWaitDialog.h"
#include "setup/UiDialogTitleBar.h"
#include "setup/user/LineEditWidening.h"
#include "setup/user/UiUpgradeProgresDialog.h"
#include "setup/user/UiUpgradeWarningDialog.h"
#include "setup/user/UpgradeNotificationHandler.h"
#include "ui_UiUpgradeDialog.h"
#include "widgets/DialogButtonIds.h"
#include "widgets/ShowMessageBox.h"

namespace {

constexpr int kWaitPassMs = 300;
constexpr int kFileLineSlack = 20;

// The table of these texts is indexed by the job type itself, so its order must follow the type
// values.
struct UpgradeDialogTexts {
    const char* title;
    const char* info;
    const char* file;
    const char* button;
};

// Title and job button are translated, the two headings not.
const UpgradeDialogTexts kUpgradeDialogTexts[] = {
    {QT_TRANSLATE_NOOP("UiUpgradeDialog", "Upgrade"), "Upgrade Info", "Upgrade File",
     QT_TRANSLATE_NOOP("UiUpgradeDialog", "Upgrade")},
    {QT_TRANSLATE_NOOP("UiUpgradeDialog", "Upgrade"), "Upgrade Info", "Upgrade File",
     QT_TRANSLATE_NOOP("UiUpgradeDialog", "Upgrade")},
    {QT_TRANSLATE_NOOP("UiUpgradeDialog", "Import"), "Import Info", "Import File",
     QT_TRANSLATE_NOOP("UiUpgradeDialog", "Import")},
    {QT_TRANSLATE_NOOP("UiUpgradeDialog", "Export"), "Export Info", "Export File",
     QT_TRANSLATE_NOOP("UiUpgradeDialog", "Export")},
};

bool isConfigurationJob(int type) {
    return type == kImportConfiguration || type == kExportConfiguration;
}

// Where Qt keeps the user's INI settings.
QString chooserStartFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QLatin1Char('/');
}

} // namespace

UiUpgradeDialog::UiUpgradeDialog(QWidget* parent)
    : UiSetupBaseDialog(parent, tr("Upgrade")), form_(new Ui::UiUpgradeDialog), notifications_(this) {
    form_->setupUi(contentWidget);
    // These two have no parent, so the destructor deletes them.
    warningDialog_ = new UiUpgradeWarningDialog(nullptr);
    progressDialog_ = new UiUpgradeProgresDialog(nullptr);
    // A child, so that it goes with this dialog, also during its wait.
    checkWaitDialog_ = new UiCmsWaitDialog(this);
    form_->localFileComboBox->hide();
    form_->browserPushButton->setIcon(QIcon(QStringLiteral("./images/FileIcon/open-file.png")));
    // Connected by hand, because setupUi() gets contentWidget and its connection by name does not
    // look for slots in this dialog.
    connect(form_->browserPushButton, &QPushButton::clicked, this,
            &UiUpgradeDialog::on_browserPushButton_clicked);
    connect(form_->fileNameLineEdit, &QLineEdit::textChanged, this,
            &UiUpgradeDialog::on_fileNameLineEdit_textChanged);
    connect(form_->localFileComboBox, &QComboBox::currentTextChanged, this,
            &UiUpgradeDialog::on_localFileComboBox_currentTextChanged);
    connect(warningDialog_, &UiUpgradeWarningDialog::upgradeFail, this, &UiUpgradeDialog::upgradeFailHandler);
    // Queued, so the handler runs from this dialog's event loop and not inside the sender's call;
    // during an import or export that is the processEvents() in waitForTransferEnd().
    connect(&notifications_, &ToolNotificationCopy::copied, this, &UiUpgradeDialog::onNotifciationReceived,
            Qt::QueuedConnection);
    connectManager_ = DVRConnectManager::getInstance(true);
    if (connectManager_ != nullptr) {
        DVRConnectManager::returnInstance();
    }
    systemVersion_.clearVersionInfo();
}

UiUpgradeDialog::~UiUpgradeDialog() {
    // Stopped first, because handling a notification works on this dialog, whose windows are
    // deleted next.
    notifications_.stop();
    delete progressDialog_.data();
    delete warningDialog_.data();
    delete form_;
}

UiUpgradeWarningDialog* UiUpgradeDialog::warningDialog() const {
    return warningDialog_;
}

UiUpgradeProgresDialog* UiUpgradeDialog::progressDialog() const {
    return progressDialog_;
}

UiCmsWaitDialog* UiUpgradeDialog::checkWaitDialog() const {
    return checkWaitDialog_;
}

QAbstractButton* UiUpgradeDialog::jobButton() const {
    return buttonGroup->button(kOkId);
}

// Call it before the dialog is shown: resetTexts() picks the headings by this type, and
// showEvent() the state of the job button.
void UiUpgradeDialog::setUpgradeType(int type) {
    warningDialog_->setUpgradeType(type);
    progressDialog_->setUpgradeType(type);
    upgradeType_ = type;
}

void UiUpgradeDialog::upgradeFailHandler() {
    // The base version is called on purpose: this class's accept() would start the job again
    // instead of closing.
    QDialog::accept();
}

// The close that ends an import or export wait.
void UiUpgradeDialog::reject() {
    QDialog::reject();
    // A running wait sees this on its next pass and ends as cancelled; accept() clears it for the
    // next job.
    cancelled_ = true;
}

void UiUpgradeDialog::on_localFileComboBox_currentTextChanged(const QString& /*text*/) {}

void UiUpgradeDialog::on_fileNameLineEdit_textChanged(const QString& text) {
    LineEditWidening::widenToText(form_->fileNameLineEdit, text, kFileLineSlack);
}

void UiUpgradeDialog::showEvent(QShowEvent* event) {
    MainWindowCentring::centreOnMainWindow(this);
    // Done once per request, so showing the dialog again keeps the chosen file and the message.
    if (resetOnShow_) {
        // An export needs no existing file that has passed a check; accept() still does nothing
        // while the name is empty.
        if (upgradeType_ != kExportConfiguration) {
            jobButton()->setEnabled(false);
        }
        resetTexts();
        resetOnShow_ = false;
    }
    reattachSoftKeyboard();
    UiSetupBaseDialog::showEvent(event);
}

void UiUpgradeDialog::resetTexts() {
    form_->textEdit->clear();
    form_->fileNameLineEdit->clear();
    // Guards the table index; with another type the former headings stay.
    if (upgradeType_ >= kUpgradeFirmware && upgradeType_ <= kExportConfiguration) {
        const UpgradeDialogTexts& texts = kUpgradeDialogTexts[upgradeType_];
        titleBar->setTitle(tr(texts.title));
        form_->label->setText(QLatin1String(texts.info));
        form_->label_2->setText(QLatin1String(texts.file));
        jobButton()->setText(tr(texts.button));
    }
    form_->textEdit->setPlainText(QStringLiteral(" "));
    if (isConfigurationJob(upgradeType_)) {
        form_->fileNameLineEdit->show();
    }
    IfSystemVersion::getLocalFileList(localFileList_);
    form_->localFileComboBox->clear();
    form_->localFileComboBox->addItems(localFileList_);
}

void UiUpgradeDialog::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        form_->retranslateUi(contentWidget);
        // Takes away any text that retranslateUi() gives the button, which shows just its icon.
        form_->browserPushButton->setText(QString());
    }
    UiSetupBaseDialog::changeEvent(event);
}

// Choosing and checking a file.

QString UiUpgradeDialog::askForFile() {
    const QString start = chooserStartFolder();
    switch (upgradeType_) {
    case kUpgradeFirmware:
    case kUpgradeIpCamImage:
        return QFileDialog::getOpenFileName(this, tr("Open file"), start,
                                            tr("files (*.bin);;All files (*.*)"));
    case kImportConfiguration:
        return QFileDialog::getOpenFileName(this, tr("Open file"), start,
                                            tr("files (*.cfg);;All files (*.*)"));
    case kExportConfiguration:
        return QFileDialog::getSaveFileName(this, tr("save file"), start,
                                            tr("files (*.cfg);;All files (*.*)"));
    default:
        return QString();
    }
}

void UiUpgradeDialog::on_browserPushButton_clicked() {
    const QString path = askForFile();
    if (path.isNull()) {
        return;
    }
    form_->fileNameLineEdit->setText(path);
    // Disabled while the check runs, so that the job cannot start on an unchecked file.
    jobButton()->setEnabled(false);
    QString message;
    // The check waits in a nested event loop, in which this dialog can be deleted. After that no
    // member may be touched, which is why the message and the result are locals.
    const QPointer<UiUpgradeDialog> alive(this);
    const bool usable = checkChosenFile(path, message);
    if (alive.isNull()) {
        return;
    }
    jobButton()->setEnabled(usable);
    form_->textEdit->setPlainText(message);
}

// A file whose folder or name does not fit the transfer record is refused before any check.
bool UiUpgradeDialog::checkChosenFile(const QString& path, QString& message) {
    const QUuid recorder = currentSetupDevice();
    // The record filled here is the one that an upgrade or import later sends, so the name has to
    // be chosen through this path.
    if (!IfSystemVersion::fillTransferRecord(transferRecord_, path)) {
        message = tr("The folder or the name of this file is longer than %1 bytes.")
                      .arg(IfSystemVersion::kLongestRecordText);
        return false;
    }
    // Read before the check: its wait may outlive this dialog.
    const bool exporting = upgradeType_ == kExportConfiguration;
    const bool passed = runFileCheck(path, recorder, message);
    // An export may go ahead even if the check fails or its wait is cancelled; the message is
    // still shown.
    return passed || exporting;
}

// Turns the check's finished signal into a return value: the wait dialog blocks in exec() until
// the result accepts it or the user closes it.
bool UiUpgradeDialog::runFileCheck(const QString& path, const QUuid& recorder, QString& message) {
    bool passed = false;
    // The lambda holds references to locals of this call, so the connection must not outlive it.
    // disconnect() ends it on the normal path; if this dialog dies, the wait dialog, its context
    // object, dies too and takes the connection along.
    const QMetaObject::Connection ended = connect(&fileCheck_, &UpgradeFileCheck::finished, checkWaitDialog_,
                                                  [&](bool checked, const QString& text) {
                                                      passed = checked;
                                                      message = text;
                                                      checkWaitDialog_->accept();
                                                  });
    fileCheck_.start(path, upgradeType_, recorder);
    const QPointer<UiUpgradeDialog> alive(this);
    const int answer = checkWaitDialog_->exec();
    // Tested before disconnect() and the members below, since exec() may return after this dialog
    // is gone.
    if (alive.isNull()) {
        return false;
    }
    disconnect(ended);
    if (answer != QDialog::Accepted) {
        fileCheck_.abandon();
        message = tr("User Cancel!");
        return false;
    }
    return passed;
}

// The job button.

void UiUpgradeDialog::accept() {
    // A flag left from an earlier close would end the next wait on its first pass.
    cancelled_ = false;
    if (form_->fileNameLineEdit->text().isEmpty()) {
        return;
    }
    switch (upgradeType_) {
    case kUpgradeFirmware:
    case kUpgradeIpCamImage:
        startUpgrade();
        break;
    case kImportConfiguration:
        if (showMessageBox(
                QString(),
                tr("After import configruation will need to reboot system!! Do you reall want to do "
                   "this action?"),
                MessageBoxYesCancel, nullptr) == QMessageBox::Yes) {
            runConfigurationJob();
        }
        break;
    case kExportConfiguration:
        runConfigurationJob();
        break;
    default:
        break;
    }
}

void UiUpgradeDialog::startUpgrade() {
    jobButton()->setEnabled(false);
    // The old state is cleared before the upload begins, so that an earlier job's result is not
    // taken for this one's.
    IfSystemVersion::resetTransferState();
    if (upgradeType_ == kUpgradeFirmware) {
        systemVersion_.uploadFirmware(&transferRecord_, QUuid());
    } else {
        systemVersion_.uploadIpCamImage(&transferRecord_, QUuid());
    }
    // The progress dialog gets the same record as the upload and follows the job from here; this
    // method does not wait.
    progressDialog_->setUploadRecord(&transferRecord_);
    progressDialog_->setModal(true);
    progressDialog_->show();
    progressDialog_->setUpgradeType(upgradeType_);
    progressDialog_->start();
}

// The steps are in order: clear the old state, listen for notifications, start, wait, stop
// listening, and then settle the file and show the result. Listening begins before the transfer so
// that an early abort is not missed.
void UiUpgradeDialog::runConfigurationJob() {
    IfSystemVersion::resetTransferState();
    transferAborted_ = false;
    notifications_.start(connectManager_);
    // Stays unopened for an import. It lives until the end of this method, and so through the
    // whole transfer that writes to its path.
    QTemporaryFile partFile;
    const KyvCode started = startConfigurationTransfer(partFile);
    jobButton()->setEnabled(false);
    QString text;
    KyvCode code = started;
    if (started == KYVCODE_S_OKAY) {
        code = waitForTransferEnd(text);
    } else {
        text = UiGlobalHolder::getInstance()->getErrorText(started);
    }
    notifications_.stop();
    // This code together with the flag is how waitForTransferEnd() reports a cancel; the transfer
    // itself is still running then and has to be told.
    if (code == KYVCODE_E_FAILURE && cancelled_) {
        systemVersion_.cancelTransfer(QUuid());
    }
    jobButton()->setEnabled(true);
    // The chosen file is replaced only by a whole export.
    if (upgradeType_ == kExportConfiguration && code == KYVCODE_S_DOWNLOAD_COMPLETE) {
        const QString target = QFileInfo(form_->fileNameLineEdit->text()).absoluteFilePath();
        // Closed before the rename, because Windows does not rename a file that is held open.
        // QFile::rename() does not overwrite either, so the old target is removed first.
        partFile.close();
        QFile::remove(target);
        // A successful rename turns the automatic removal off, as the file now belongs to the
        // user; in the other cases partFile deletes it when it goes out of scope.
        partFile.setAutoRemove(!QFile::rename(partFile.fileName(), target));
    }
    showResult(text, code);
}

// An export goes into a temporary file beside the chosen one, which keeps its content until the export is
// whole.
KyvCode UiUpgradeDialog::startConfigurationTransfer(QTemporaryFile& partFile) {
    if (upgradeType_ == kImportConfiguration) {
        return systemVersion_.importConfiguration(&transferRecord_, QUuid());
    }
    const QFileInfo chosen(form_->fileNameLineEdit->text());
    // The same folder keeps the later rename within one file system. The X characters are replaced
    // to make the name unique.
    partFile.setFileTemplate(chosen.absolutePath() + QStringLiteral("/.export-XXXXXX"));
    ToolDownloadTarget partRecord{};
    if (!partFile.open() || !IfSystemVersion::fillTransferRecord(partRecord, partFile.fileName())) {
        // Recorded as the last result too, so that the shared state agrees with the returned code.
        IfSystemVersion::setLastResult(QString(), KYVCODE_E_TOOL_FILE_OPEN_FAILED);
        return KYVCODE_E_TOOL_FILE_OPEN_FAILED;
    }
    return systemVersion_.exportConfiguration(&partRecord, QUuid());
}

// Keeps the window responsive while it polls the last result. It returns the end code, or
// KYVCODE_E_FAILURE for a cancel; after an abort it returns whatever code was read last, with its
// text.
KyvCode UiUpgradeDialog::waitForTransferEnd(QString& text) {
    QTimer wakeUp;
    // Without the timer, WaitForMoreEvents could sleep on after the result has changed, as that
    // change need not post an event here.
    wakeUp.start(kWaitPassMs);
    KyvCode code = IfSystemVersion::getLastResult(text);
    while (!isEndCode(code) && !transferAborted_) {
        // A hidden dialog counts as cancelled, even if it was not closed through reject(); setting
        // the flag lets the caller cancel the transfer.
        if (cancelled_ || !isVisible()) {
            text = tr("User Cancel!");
            cancelled_ = true;
            return KYVCODE_E_FAILURE;
        }
        // Sleeps until an event comes; the wake-up timer brings one at least every pass.
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        code = IfSystemVersion::getLastResult(text);
    }
    return code;
}

// The set depends on the direction: KYVCODE_S_UPLOAD_COMPLETE ends an import, but an export waits
// on past it for one of the download codes.
bool UiUpgradeDialog::isEndCode(KyvCode code) const {
    if (upgradeType_ == kExportConfiguration) {
        return code == KYVCODE_S_DOWNLOAD_COMPLETE || code == KYVCODE_E_DOWNLOAD_FAILED ||
               code == KYVCODE_E_DOWNLOAD_NOT_FOUND;
    }
    return code == KYVCODE_S_UPLOAD_COMPLETE || code == KYVCODE_E_UPLOAD_FAILED;
}

void UiUpgradeDialog::showResult(const QString& text, KyvCode code) {
    warningDialog_->setResetOnShow(true);
    warningDialog_->setUpgradeType(upgradeType_);
    warningDialog_->setModal(true);
    warningDialog_->show();
    // Given after show(), because the dialog has just been asked to reset itself when it is shown.
    warningDialog_->setResult(text, code);
}

void UiUpgradeDialog::onNotifciationReceived(QUuid recorder, int service, KyvCode event, qintptr code,
                                             QByteArray text) {
    // The handler sees every notification; an abort ends the wait just when the handler returns
    // true for it.
    if (UpgradeNotificationHandler::handle(*this, recorder, service, event, code, text) &&
        (event == KYVCODE_M_TOOL_UPLOAD_ABORT || event == KYVCODE_M_TOOL_DOWNLOAD_ABORT)) {
        transferAborted_ = true;
    }
}
