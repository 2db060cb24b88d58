#pragma once

#include "QuorSetting.h"
#include "setup/alarm/UiAlarmIpCamSensorBaseDialog.h"

namespace Ui {
class UiAlarmResetAlarmDialog;
}

// The IP-camera sensor part of an alarm rule's reset: which sensor levels of the recorder's IP cameras reset
// the alarm. A level chosen here leaves the rule's trigger block at once; ipSensorModified() then tells the
// page to reload the IP-camera sensor condition dialog. GUI thread only.
class UiAlarmResetAlarmDialog : public UiAlarmIpCamSensorBaseDialog {
    Q_OBJECT

public:
    explicit UiAlarmResetAlarmDialog(QWidget* parent = nullptr);
    ~UiAlarmResetAlarmDialog() override;

    // The rule's reset block (edited), its trigger block and the recorder's camera list.
    void setSettingTarget(AlarmResetBlock* own, AlarmSensorConditionBlock* trigger,
                          const CameraSettingList* cameras);

signals:
    void ipSensorModified();

protected:
    void changeEvent(QEvent* event) override;
    int confirmOtherBlockConflict() override;
    void emitOtherBlockModified() override;

private:
    Ui::UiAlarmResetAlarmDialog* form_;
};
