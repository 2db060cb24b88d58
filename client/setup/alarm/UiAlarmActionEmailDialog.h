#pragma once

#include "QuorCapability.h"
#include "QuorSetting.h"
#include "setup/UiSetupBaseDialog.h"

namespace Ui {
class UiAlarmActionEmailDialog;
}
class AlarmMailEntry;

// The "Send E-Mail" action of an alarm rule: SMTP server, sender and receivers, subject, message, notice
// interval and snapshot. The alarm rule page owns one, points it at the e-mail block of the rule it edits and
// stores the edits with saveSetting when it applies the rule; OK only checks the input, Cancel shows the
// block again. "Test Account" asks the page for a test mail, which the page fills through fillTestBlock. The
// dialog sends nothing itself. GUI thread only.
class UiAlarmActionEmailDialog : public UiSetupBaseDialog {
    Q_OBJECT

public:
    static constexpr int kMessageLimit = 255;

    explicit UiAlarmActionEmailDialog(QWidget* parent = nullptr);
    ~UiAlarmActionEmailDialog() override;

    // The block edited, the action capabilities (notice interval range and default, video sizes) and the
    // camera list, whose capacity is the number of cameras offered for the snapshot (at most 36).
    void setSettingTarget(AlarmMailBlock* block, const AlarmActionCapability* capability,
                          const CameraSettingList* cameras);
    // Shows the block for the rule at that list position; -1, a new rule, shows the defaults.
    void initSetting(int alarmIndex);
    // Writes pending edits over the whole block, `on` left 0 for the page to set; nothing when none.
    void saveSetting();
    // A test mail from the fields into the caller's block; false, the block untouched, when the input fails
    // its check. Pending edits stay pending.
    bool fillTestBlock(AlarmMailBlock* testBlock);
    bool isModified() const { return modified_; }

    void accept() override;
    void reject() override;

signals:
    void alarmModified();
    void emailTestClicked();

public slots:
    void onContentModified();
    void on_mailTestButton_clicked();
    // 1 when the input is valid, else 0 after the first fault was shown in a caution box.
    int checkSettingInfo();
    void on_mailMsgEdit_textChanged();

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void connectEdits();
    void resetFields();
    void fillLists();
    void fillCameraList();
    void fillVideoSizeList();
    void loadFromBlock();
    void showEntry(const AlarmMailEntry& entry);
    void setMessageLimitLinked(bool linked);
    AlarmMailEntry enteredMail() const;

    Ui::UiAlarmActionEmailDialog* form_;
    AlarmMailBlock* block_ = nullptr;
    const AlarmActionCapability* capability_ = nullptr;
    int cameraSlots_ = 0;
    int alarmIndex_ = -1;
    bool modified_ = false;
    bool listsFilled_ = false;
};
