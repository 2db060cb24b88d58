#pragma once

#include <QByteArray>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUuid>

#include "KyvCode.h"
#include "QuorSDK.h"
#include "interface/setup/user/IfSystemVersion.h"
#include "interface/setup/user/ToolNotificationCopy.h"
#include "interface/setup/user/UpgradeFileCheck.h"
#include "interface/setup/user/UpgradeType.h"
#include "setup/UiSetupBaseDialog.h"

namespace Ui {
class UiUpgradeDialog;
}
class DVRConnectManager;
class QAbstractButton;
class QTemporaryFile;
class UiCmsWaitDialog;
class UiUpgradeProgresDialog;
class UiUpgradeWarningDialog;

// The dialog of the four jobs on the recorder selected in the setup tree: firmware upgrade, IP-camera
// module image upgrade, configuration import and export. The operator picks a file, which is checked at once,
// on a worker behind the wait dialog (a recorder may take the device time-out to answer its header); only a
// file that passed enables the job button. The upgrades hand over to the progress dialog; import and
// export wait here for their last notification (or Cancel, an abort, a request that failed at once, or the
// dialog's close) and then show the result dialog. The system configuration page owns one and reuses it.
// GUI thread.
class UiUpgradeDialog : public UiSetupBaseDialog {
    Q_OBJECT

public:
    explicit UiUpgradeDialog(QWidget* parent);
    ~UiUpgradeDialog() override;

    void setUpgradeType(int type);
    int upgradeType() const { return upgradeType_; }
    // The next show disables the job button (but for an export) and resets the texts.
    void setResetOnShow(bool reset) { resetOnShow_ = reset; }

    QAbstractButton* jobButton() const;
    UiUpgradeWarningDialog* warningDialog() const;
    UiUpgradeProgresDialog* progressDialog() const;
    // Shown while a chosen file is checked.
    UiCmsWaitDialog* checkWaitDialog() const;

public slots:
    void accept() override;
    void reject() override;
    void onNotifciationReceived(QUuid recorder, int service, KyvCode event, qintptr code, QByteArray text);
    void on_localFileComboBox_currentTextChanged(const QString& text);
    void on_browserPushButton_clicked();
    void on_fileNameLineEdit_textChanged(const QString& text);
    void upgradeFailHandler();

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void resetTexts();
    QString askForFile();
    bool checkChosenFile(const QString& path, QString& message);
    // The check on its worker while the wait dialog runs; false, with "User Cancel!", when the operator gave
    // it up, and false at once when this dialog went meanwhile.
    bool runFileCheck(const QString& path, const QUuid& recorder, QString& message);
    void startUpgrade();
    void runConfigurationJob();
    // Starts the import, or the export into `partFile`; the request's result.
    KyvCode startConfigurationTransfer(QTemporaryFile& partFile);
    // Waits for the job's last notification; its code, and its text in `text`.
    KyvCode waitForTransferEnd(QString& text);
    bool isEndCode(KyvCode code) const;
    void showResult(const QString& text, KyvCode code);

    int upgradeType_ = kUpgradeFirmware;
    Ui::UiUpgradeDialog* form_;
    QPointer<UiUpgradeWarningDialog> warningDialog_;
    QPointer<UiUpgradeProgresDialog> progressDialog_;
    UiCmsWaitDialog* checkWaitDialog_;
    UpgradeFileCheck fileCheck_;
    IfSystemVersion systemVersion_;
    QStringList localFileList_;
    ToolDownloadTarget transferRecord_{};
    bool resetOnShow_ = false;
    bool cancelled_ = false;
    // Set by an abort notification during an import or export wait.
    bool transferAborted_ = false;
    DVRConnectManager* connectManager_ = nullptr;
    ToolNotificationCopy notifications_;
};
