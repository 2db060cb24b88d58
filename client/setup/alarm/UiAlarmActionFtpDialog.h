#pragma once

#include "setup/alarm/UiAlarmActionDialog.h"

namespace Ui {
class UiAlarmActionFtpDialog;
}
class QComboBox;

// The "File Transmission via FTP" action of an alarm rule: the FTP server the recorder uploads a video clip
// to when the alarm goes off (address, port, log-in), the camera whose video it uploads and how much video
// before and after the alarm the clip holds, as positions in the action capabilities' time lists. OK checks
// the port and that the two times are not both the first, Cancel shows the block again.
class UiAlarmActionFtpDialog : public UiAlarmActionDialog {
    Q_OBJECT

public:
    static constexpr int kLowestPort = 1;
    static constexpr int kHighestPort = 65535;

    explicit UiAlarmActionFtpDialog(QWidget* parent = nullptr);
    ~UiAlarmActionFtpDialog() override;

    // The block edited, the action capabilities (the two time lists) and the camera list, whose slot count
    // is the number of cameras offered.
    void setSettingTarget(AlarmFtpBlock* block, const AlarmActionCapability* capability,
                          const CameraSettingList* cameras);
    // Shows the block for the rule at that list position; -1, a rule not yet stored, shows empty texts, port
    // 21 and the second entry of both time lists.
    void initSetting(int alarmIndex);
    void loadSetting();
    // Writes pending edits over the block; `on` is left 0 for the page to set, while the upload-clip word and
    // the text after the password, which the dialog does not show, keep their values. Nothing when none.
    void saveSetting();
    void fillLists();

    void accept() override;

protected:
    void showBlockAgain() override;
    void retranslate() override;

private:
    void fillUploadList(QComboBox* combo, const CapabilityListItem& times);
    void writeFields(AlarmFtpBlock& block) const;

    Ui::UiAlarmActionFtpDialog* form_;
    const AlarmActionCapability* capability_ = nullptr;
    AlarmFtpBlock* block_ = nullptr;
    int alarmIndex_ = -1;
    int cameraSlots_ = 0;
};
