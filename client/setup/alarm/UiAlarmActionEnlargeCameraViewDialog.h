#pragma once

#include "setup/alarm/UiAlarmActionDialog.h"

namespace Ui {
class UiAlarmActionEnlargeCameraViewDialog;
}

// The "Enlarge Camera View" action of an alarm rule: the camera the client enlarges when the alarm goes off
// and the seconds until the view goes back, which OK holds to the action capabilities' range. OK only
// checks, Cancel shows the block again.
class UiAlarmActionEnlargeCameraViewDialog : public UiAlarmActionDialog {
    Q_OBJECT

public:
    explicit UiAlarmActionEnlargeCameraViewDialog(QWidget* parent = nullptr);
    ~UiAlarmActionEnlargeCameraViewDialog() override;

    // The block edited, the action capabilities (retrieve time range and default) and the camera list,
    // whose slot count is the number of cameras offered.
    void setSettingTarget(AlarmEnlargeViewBlock* block, const AlarmActionCapability* capability,
                          const CameraSettingList* cameras);
    // Shows the block for the rule at that list position; -1, a rule not yet stored, shows the first camera
    // and the default retrieve time.
    void initSetting(int alarmIndex);
    // Writes pending edits into the block's camera and retrieve time; nothing when none.
    void saveSetting();
    void fillCameraList();

    void accept() override;

protected:
    void showBlockAgain() override;
    void retranslate() override;

private:
    void loadFromBlock();

    Ui::UiAlarmActionEnlargeCameraViewDialog* form_;
    const AlarmActionCapability* capability_ = nullptr;
    AlarmEnlargeViewBlock* block_ = nullptr;
    int alarmIndex_ = -1;
    int cameraSlots_ = 0;
};
