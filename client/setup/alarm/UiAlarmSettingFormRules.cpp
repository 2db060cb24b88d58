/*
 * Keeps the form's fields consistent with each other while the user edits a rule. A selection in
 * one camera or sensor table can clear cells in another, the condition tab is mirrored to the
 * action tab, and check boxes enable their setting buttons. Clearing a cell in code fires that
 * table's own selection slot, so holdCameraRules_ and holdSensorRules_ stop the rules from
 * starting each other; showAlarm sets both while it fills the tables. The edits stay in the
 * widgets here and are not written to the record.
 */
#include <QMessageBox>

#include "setup/alarm/AlarmSensorConflictQuestions.h"
#include "setup/alarm/UiAlarmSettingForm.h"
#include "ui_UiAlarmSettingForm.h"

// Under "Trigger if All" a camera is a motion or IVA source or a video loss source, never both.
void UiAlarmSettingForm::on_conditionCameraMotionTableWidget_itemSelectionChanged() {
    // While held, a selection change comes from code and not from the user, so it neither marks
    // the form modified nor starts the rule.
    if (holdCameraRules_) {
        return;
    }
    setModified(true);
    QTableWidget* motion = form_->conditionCameraMotionTableWidget;
    // The table edited last wins: picking camera 3 for motion deselects camera 3 under video loss.
    if (form_->conditionTriggerAllRadio->isChecked() && motion->currentIndex().isValid()) {
        clearCamerasSelectedIn(motion, form_->conditionCameraVideoLossTableWidget);
    }
}

void UiAlarmSettingForm::on_conditionCameraVideoLossTableWidget_itemSelectionChanged() {
    if (holdCameraRules_) {
        return;
    }
    setModified(true);
    QTableWidget* videoLoss = form_->conditionCameraVideoLossTableWidget;
    if (form_->conditionTriggerAllRadio->isChecked() && videoLoss->currentIndex().isValid()) {
        // Video loss excludes both other sources, so two tables are cleared. Motion and IVA do not
        // exclude each other and each clear only video loss.
        clearCamerasSelectedIn(videoLoss, form_->conditionCameraMotionTableWidget);
        clearCamerasSelectedIn(videoLoss, form_->conditionCameraIvaTableWidget);
    }
}

void UiAlarmSettingForm::on_conditionCameraIvaTableWidget_itemSelectionChanged() {
    QTableWidget* iva = form_->conditionCameraIvaTableWidget;
    // Set before the hold check, so that the warning also follows selections made by showAlarm.
    form_->conditionCameraIvaWarningLebel->setVisible(!iva->selectedItems().isEmpty());
    if (holdCameraRules_) {
        return;
    }
    setModified(true);
    if (form_->conditionTriggerAllRadio->isChecked() && iva->currentIndex().isValid()) {
        clearCamerasSelectedIn(iva, form_->conditionCameraVideoLossTableWidget);
    }
}

// POS keywords take no part in the exclusion between camera sources, so the change is only marked.
void UiAlarmSettingForm::on_conditionCameraPosKeywordTableWidget_itemSelectionChanged() {
    if (!holdCameraRules_) {
        setModified(true);
    }
}

void UiAlarmSettingForm::clearCamerasSelectedIn(QTableWidget* source, QTableWidget* target) {
    // The earlier value is put back rather than false. showAlarm reaches this through
    // checkTriggerAny with the hold already set, and a plain false would switch the rules on in
    // the middle of its filling.
    const bool held = holdCameraRules_;
    holdCameraRules_ = true;
    for (int camera = 0; camera < cameraNumber_; ++camera) {
        // Both tables need an item for each camera below cameraNumber_. With cameras 0 and 2
        // selected in the source, the target loses 0 and 2 and keeps 1.
        if (cameraCell(source, camera)->isSelected()) {
            cameraCell(target, camera)->setSelected(false);
        }
    }
    holdCameraRules_ = held;
}

void UiAlarmSettingForm::applyTriggerAllRule() {
    // On the change to "Trigger if All", motion and IVA win: a camera also selected for video loss
    // loses that selection.
    clearCamerasSelectedIn(form_->conditionCameraMotionTableWidget, form_->conditionCameraVideoLossTableWidget);
    clearCamerasSelectedIn(form_->conditionCameraIvaTableWidget, form_->conditionCameraVideoLossTableWidget);
}

void UiAlarmSettingForm::on_conditionTriggerAllRadio_clicked() {
    setModified(true);
    // setChecked does not emit clicked, so mirroring the choice to the action tab does not call
    // back into a click slot.
    form_->actionTriggerAllRadio->setChecked(true);
    applyTriggerAllRule();
}

void UiAlarmSettingForm::on_conditionTriggerAnyRadio_clicked() {
    setModified(true);
    // Under "Trigger if Any" a camera may be in several tables, so no selection is cleared.
    form_->actionTriggerAnyRadio->setChecked(true);
}

// A sensor level is a condition or a reset, and a sensor has one level on each side.
void UiAlarmSettingForm::on_conditionSensorHighTableWidget_itemSelectionChanged() {
    // Picking sensor 3 here takes it out of the reset High table, after a question if it was held
    // there, and out of the condition Low table.
    runSensorRule({form_->conditionSensorHighTableWidget, form_->actionAlarmResetHighTableWidget,
                   form_->conditionSensorLowTableWidget, true});
}

void UiAlarmSettingForm::on_conditionSensorLowTableWidget_itemSelectionChanged() {
    runSensorRule({form_->conditionSensorLowTableWidget, form_->actionAlarmResetLowTableWidget,
                   form_->conditionSensorHighTableWidget, true});
}

void UiAlarmSettingForm::on_actionAlarmResetHighTableWidget_itemSelectionChanged() {
    // The last field is false, because a conflict now takes the level from the condition side and
    // needs the other question.
    runSensorRule({form_->actionAlarmResetHighTableWidget, form_->conditionSensorHighTableWidget,
                   form_->actionAlarmResetLowTableWidget, false});
}

void UiAlarmSettingForm::on_actionAlarmResetLowTableWidget_itemSelectionChanged() {
    runSensorRule({form_->actionAlarmResetLowTableWidget, form_->conditionSensorLowTableWidget,
                   form_->actionAlarmResetHighTableWidget, false});
}

// The question comes only when the cell just selected takes a level the other side holds; a deselection
// asks nothing.
void UiAlarmSettingForm::runSensorRule(const SensorSide& side) {
    if (holdSensorRules_) {
        return;
    }
    // Held during the question and the clearing below, since each setSelected fires the selection
    // slot of the table it changes.
    holdSensorRules_ = true;
    const QModelIndex current = side.changed->currentIndex();
    // The column of the current cell is the sensor's index, and it is the same in all four tables.
    QTableWidgetItem* chosen = current.isValid() ? sensorCell(side.changed, current.column()) : nullptr;
    QTableWidgetItem* taken = current.isValid() ? sensorCell(side.sameLevelOtherSide, current.column()) : nullptr;
    if (chosen != nullptr && chosen->isSelected() && taken != nullptr && taken->isSelected()) {
        const int answer = side.askResetQuestion ? confirmResetConflict() : confirmConditionConflict();
        if (answer != QMessageBox::Yes) {
            // A refusal undoes only the new cell. The hold must be released on this path too, or
            // the four sensor tables would stop reacting.
            chosen->setSelected(false);
            holdSensorRules_ = false;
            return;
        }
    }
    // Goes through all columns rather than just the current one, so a selection of several sensors
    // at once is settled too.
    for (int sensor = 0; sensor < side.changed->columnCount(); ++sensor) {
        if (sensorCell(side.changed, sensor)->isSelected()) {
            sensorCell(side.sameLevelOtherSide, sensor)->setSelected(false);
            sensorCell(side.otherLevelSameSide, sensor)->setSelected(false);
        }
    }
    holdSensorRules_ = false;
}

// The number alone does not mark the form modified; showAlarm writes it from the rule's position.
void UiAlarmSettingForm::on_conditionNoEdit_textChanged(const QString& text) {
    form_->actionNoEdit->setText(text);
}

void UiAlarmSettingForm::on_conditionNameEdit_textChanged(const QString& text) {
    // Also runs when showAlarm sets the text, which is why restoreFromRecord clears the modified
    // mark last.
    setModified(true);
    form_->actionNameEdit->setText(text);
}

void UiAlarmSettingForm::on_conditionDescriptionEdit_textChanged(const QString& text) {
    setModified(true);
    form_->actionDescriptionEdit->setText(text);
}

void UiAlarmSettingForm::on_actionSpotMonitorCheck_clicked(bool) {}

void UiAlarmSettingForm::on_actionEnlargeCheck_clicked(bool checked) {
    setButtonByCheck(form_->actionEnlargeButton, checked);
}

void UiAlarmSettingForm::on_actionRelayCheck_clicked(bool checked) {
    setButtonByCheck(form_->actionRelayButton, checked);
}

void UiAlarmSettingForm::on_actionIpCamRelayCheck_clicked(bool checked) {
    setButtonByCheck(form_->actionIpCamRelayButton, checked);
}

void UiAlarmSettingForm::on_actionEmailCheck_clicked(bool checked) {
    setButtonByCheck(form_->actionEmailButton, checked);
}

void UiAlarmSettingForm::on_actionFtpCheck_clicked(bool checked) {
    setButtonByCheck(form_->actionFtpButton, checked);
}

void UiAlarmSettingForm::on_actionPtzCheck_clicked(bool checked) {
    setButtonByCheck(form_->actionPtzButton, checked);
}

// Reached through clicked, which setChecked does not emit; showActions therefore sets the button
// states itself.
void UiAlarmSettingForm::setButtonByCheck(QWidget* button, bool checked) {
    setModified(true);
    button->setEnabled(checked);
}

void UiAlarmSettingForm::on_conditionSensorTriggerDurationSpin_valueChanged(int value) {
    clampSpin(form_->conditionSensorTriggerDurationSpin, value, conditionCapability_->SensorTriggerDuration);
}

void UiAlarmSettingForm::on_actionAlarmResetTimeSpin_valueChanged(int value) {
    clampSpin(form_->actionAlarmResetTimeSpin, value, actionCapability_->ResetTime);
}

// Held within the capability item's range; with no capability read both ends are 0.
void UiAlarmSettingForm::clampSpin(QSpinBox* spin, int value, const CapabilityNumberItem& item) {
    // setValue emits valueChanged and so comes back here once more, now with a value in range,
    // which ends it. With a range of 5 to 300, an input of 400 becomes 300 and the second call
    // does nothing.
    if (value < item.min) {
        spin->setValue(item.min);
    } else if (value > item.max) {
        spin->setValue(item.max);
    }
}
