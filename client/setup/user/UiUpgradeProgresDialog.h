#pragma once

#include <QByteArray>
#include <QPointer>
#include <QTimer>
#include <QUuid>

#include "KyvCode.h"
#include "QuorSDK.h"
#include "interface/setup/user/IfSystemVersion.h"
#include "interface/setup/user/ToolNotificationCopy.h"
#include "interface/setup/user/UpgradeType.h"
#include "setup/UiSetupBaseDialog.h"

namespace Ui {
class UiUpgradeProgresDialog;
}
class DVRConnectManager;
class UiUpgradeWarningDialog;

// Follows a firmware or IP-camera image upgrade once its upload has started: takes the recorder's tool
// notifications into the transfer state, shows the percentage and a status line every 300 ms, and ends the
// job on a failure, on an upload abort, on a progress of 100 or more, on Cancel, or when it is closed because
// the recorder disconnects. While a job runs the recorder is marked as upgrading in the connection manager.
// Every end shows the result dialog, except Cancel. GUI thread.
class UiUpgradeProgresDialog : public UiSetupBaseDialog {
    Q_OBJECT

public:
    explicit UiUpgradeProgresDialog(QWidget* parent);
    ~UiUpgradeProgresDialog() override;

    void setUpgradeType(int type);
    // Not owned: the upgrade dialog's record, kept for a retry.
    void setUploadRecord(ToolDownloadTarget* record);
    // Starts following the job the owner has just sent.
    void start();

    int upgradeType() const { return upgradeType_; }
    UiUpgradeWarningDialog* warningDialog() const { return warningDialog_; }

signals:
    void setUpgradeStatus(QUuid recorder, bool upgrading);

public slots:
    void timerFunction();
    void accept() override;
    void reject() override;
    void on_fileNameLineEdit_textChanged(const QString& text);
    void setTabFocus();
    void onNotifciationReceived(QUuid recorder, int service, KyvCode event, qintptr code, QByteArray text);

protected:
    void changeEvent(QEvent* event) override;

private:
    bool isJobFailure(KyvCode code) const;
    void showProgress();
    void showStatus(const QString& codeText);
    // The ends of a job: the result dialog, idle, notifications off, the upgrading mark cleared.
    void endWithFailure(KyvCode code, const QString& text);
    void endWithCompletion();
    void showResult(KyvCode code, const QString& text, bool notice);
    void leaveJob();

    Ui::UiUpgradeProgresDialog* form_;
    IfSystemVersion systemVersion_;
    QTimer timer_;
    int progress_ = 0;
    int upgradeType_ = kUpgradeIdle;
    // The recorder marked as upgrading by start(), even when the setup tree selects another one meanwhile.
    QUuid jobRecorder_;
    ToolDownloadTarget* uploadRecord_ = nullptr;
    QPointer<UiUpgradeWarningDialog> warningDialog_;
    int dots_ = 0;
    // Set when the upload failed at once or the recorder aborted it.
    bool uploadFailed_ = false;
    DVRConnectManager* connectManager_ = nullptr;
    ToolNotificationCopy notifications_;
};
