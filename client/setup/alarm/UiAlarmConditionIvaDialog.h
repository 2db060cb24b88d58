#pragma once

#include "setup/alarm/UiAlarmConditionDurationDialog.h"

namespace Ui {
class UiAlarmConditionIvaDialog;
}

// How long a video-analytics event must last before the rule's alarm goes off. The five event flags of the
// block (tampering, two cross lines, missing and suspicious object) have check boxes that stay hidden; they
// are shown from the block and stored back with the duration.
class UiAlarmConditionIvaDialog : public UiAlarmConditionDurationDialog {
    Q_OBJECT

public:
    explicit UiAlarmConditionIvaDialog(QWidget* parent = nullptr);
    ~UiAlarmConditionIvaDialog() override;

protected:
    void loadExtras(const AlarmCameraConditionBlock& block) override;
    void saveExtras(AlarmCameraConditionBlock& block) override;
    // The error text of a range refusal, with the range's ends, in a warning box.
    void refuseDuration() override;
    void retranslate() override;

private:
    Ui::UiAlarmConditionIvaDialog* form_;
};
