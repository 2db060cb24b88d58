#pragma once

#include "setup/alarm/UiAlarmConditionDurationDialog.h"

namespace Ui {
class UiAlarmConditionMotionDialog;
}

// How long a camera must see motion before the rule's alarm goes off.
class UiAlarmConditionMotionDialog : public UiAlarmConditionDurationDialog {
    Q_OBJECT

public:
    explicit UiAlarmConditionMotionDialog(QWidget* parent = nullptr);
    ~UiAlarmConditionMotionDialog() override;

protected:
    void retranslate() override;

private:
    Ui::UiAlarmConditionMotionDialog* form_;
};
