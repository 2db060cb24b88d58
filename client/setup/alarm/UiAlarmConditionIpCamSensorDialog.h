#pragma once

#include "QuorSetting.h"
#include "setup/alarm/UiAlarmIpCamSensorBaseDialog.h"

namespace Ui {
class UiAlarmConditionIpCamSensorDialog;
}

// The IP-camera sensor condition of an alarm rule: which sensor levels of the recorder's IP cameras trigger
// the alarm. A level chosen here leaves the rule's reset block at once; resetAlarmModified() then tells the
// page to reload the reset-alarm dialog. GUI thread only.
class UiAlarmConditionIpCamSensorDialog : public UiAlarmIpCamSensorBaseDialog {
    Q_OBJECT

public:
    explicit UiAlarmConditionIpCamSensorDialog(QWidget* parent = nullptr);
    ~UiAlarmConditionIpCamSensorDialog() override;

    // The rule's trigger block (edited), its reset block and the recorder's camera list.
    void setSettingTarget(AlarmSensorConditionBlock* own, AlarmResetBlock* reset,
                          const CameraSettingList* cameras);

signals:
    void resetAlarmModified();

protected:
    void changeEvent(QEvent* event) override;
    int confirmOtherBlockConflict() override;
    void emitOtherBlockModified() override;

private:
    Ui::UiAlarmConditionIpCamSensorDialog* form_;
};
