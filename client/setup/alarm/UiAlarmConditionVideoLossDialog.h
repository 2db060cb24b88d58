#pragma once

#include "setup/alarm/UiAlarmConditionDurationDialog.h"

namespace Ui {
class UiAlarmConditionVideoLossDialog;
}

// How long a camera's video must be lost before the rule's alarm goes off.
class UiAlarmConditionVideoLossDialog : public UiAlarmConditionDurationDialog {
    Q_OBJECT

public:
    explicit UiAlarmConditionVideoLossDialog(QWidget* parent = nullptr);
    ~UiAlarmConditionVideoLossDialog() override;

protected:
    void retranslate() override;

private:
    Ui::UiAlarmConditionVideoLossDialog* form_;
};
