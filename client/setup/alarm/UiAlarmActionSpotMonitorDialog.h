#pragma once

#include "setup/alarm/UiAlarmActionDialog.h"

namespace Ui {
class UiAlarmActionSpotMonitorDialog;
}

// The "Spot Monitor" action of an alarm rule: the camera each of the recorder's two spot monitors shows when
// the alarm goes off, and whether, and after how many seconds, they go back to their normal display. The
// spin box holds the restore time to the action capabilities' range; OK closes, Cancel shows the block
// again.
class UiAlarmActionSpotMonitorDialog : public UiAlarmActionDialog {
    Q_OBJECT

public:
    explicit UiAlarmActionSpotMonitorDialog(QWidget* parent = nullptr);
    ~UiAlarmActionSpotMonitorDialog() override;

    // The block edited, the action capabilities (restore time range and default) and the camera list, whose
    // slot count is the number of cameras offered.
    void setSettingTarget(AlarmSpotMonitorBlock* block, const AlarmActionCapability* capability,
                          const CameraSettingList* cameras);
    // Shows the block for the rule at that list position; -1, a rule not yet stored, shows the first camera
    // in both lists and the default restore time, and leaves the check boxes as they are.
    void initSetting(int alarmIndex);
    void loadSetting();
    // Writes pending edits into words 1 to 6 of the block; nothing when none.
    void saveSetting();

protected:
    void showBlockAgain() override;
    void retranslate() override;

private:
    void fillCameraLists();

    Ui::UiAlarmActionSpotMonitorDialog* form_;
    const AlarmActionCapability* capability_ = nullptr;
    AlarmSpotMonitorBlock* block_ = nullptr;
    int alarmIndex_ = -1;
    int cameraSlots_ = 0;
};
