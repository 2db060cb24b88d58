/*
 * Shows a rule record in the form's widgets, takes edits back by showing the record again, and
 * guards a tab change while edits are pending. showAlarm fills the widgets with the table rules
 * held, and for a rule not yet stored, at position -1, it ends by laying defaults over them.
 * Filling runs slots that mark the form modified, so restoreFromRecord attaches the dialogs, shows
 * the rule and clears the mark last. Both cancel buttons and the "No" answer on a tab change end
 * in that method.
 */
#include <QDebug>
#include <QMessageBox>
#include <QSignalBlocker>

#include <cstring>

#include "core/FixedTextField.h"
#include "setup/AskApplyModifiedConfiguration.h"
#include "setup/alarm/UiAlarmSettingForm.h"
#include "ui_UiAlarmSettingForm.h"

// The result refers to arrays inside *record_ and does not copy them, so it has to be fetched anew
// once record_ points elsewhere. High comes before low, the order showSensorPairs relies on.
UiAlarmSettingForm::SensorPairWords UiAlarmSettingForm::conditionWords() {
    return {record_->conditions.sensors.high, record_->conditions.sensors.low, "condition sensor No "};
}

UiAlarmSettingForm::SensorPairWords UiAlarmSettingForm::resetWords() {
    return {record_->reset.resetWhenHigh, record_->reset.resetWhenLow, "action alarm reset No "};
}

// The rule as the record holds it; the table rules stay quiet while the cells are set.
void UiAlarmSettingForm::showAlarm() {
    holdCameraRules_ = true;
    holdSensorRules_ = true;
    const AlarmRuleHeader& header = record_->header;
    // Positions count from 0 and the display from 1, so position 0 shows "1" and a new rule at -1
    // shows "0".
    form_->conditionNoEdit->setText(QString::number(alarmIndex_ + 1));
    form_->conditionNameEdit->setText(FixedTextField::read(header.name));
    form_->conditionDescriptionEdit->setText(FixedTextField::read(header.description));
    qDebug() << "Alarm " << alarmIndex_ + 1 << " name: " << form_->conditionNameEdit->text()
             << " desc: " << form_->conditionDescriptionEdit->text();
    // Has to come before showCameras. Trigger mode 0 runs the "Trigger if All" rule, which clears
    // video loss cells; run later, it could drop cells just shown from the record.
    checkTriggerAny(header.triggerMode != 0);
    showCameras();
    showSensorPairs(form_->conditionSensorHighTableWidget, form_->conditionSensorLowTableWidget, conditionWords());
    // If this changes the value, valueChanged leads to clampSpin, so a stored duration outside the
    // capability range is shown as the nearest end.
    form_->conditionSensorTriggerDurationSpin->setValue(record_->conditions.sensors.duration);
    const AlarmSystemConditionBlock& system = record_->conditions.other.system;
    form_->conditionSystemRebootCheck->setChecked(system.systemReboot != 0);
    form_->conditionSystemAbnormalRebootCheck->setChecked(system.abnormalReboot != 0);
    form_->conditionSystemHdFailedCheck->setChecked(system.hardDiskFailure != 0);
    form_->conditionSystemRecordStopCheck->setChecked(system.recordingStopped != 0);
    showSensorPairs(form_->actionAlarmResetHighTableWidget, form_->actionAlarmResetLowTableWidget, resetWords());
    form_->actionAlarmResetTimeCheck->setChecked(record_->reset.resetAfterTime != 0);
    form_->actionAlarmResetTimeSpin->setValue(record_->reset.resetTime);
    showActions();
    // Comes after the filling, because the defaults replace values just shown from the record.
    if (alarmIndex_ == -1) {
        showNewRuleDefaults();
    }
    holdCameraRules_ = false;
    holdSensorRules_ = false;
}

void UiAlarmSettingForm::checkTriggerAny(bool any) {
    if (any) {
        form_->conditionTriggerAnyRadio->setChecked(true);
        // setChecked does not emit clicked, so the slot is called by hand to mirror the choice to
        // the action tab and, for "All", to clear the conflicting cameras.
        on_conditionTriggerAnyRadio_clicked();
    } else {
        form_->conditionTriggerAllRadio->setChecked(true);
        on_conditionTriggerAllRadio_clicked();
    }
}

void UiAlarmSettingForm::showCameras() {
    const AlarmCameraConditionBlock& cameras = record_->conditions.cameras;
    const AlarmPosKeywordBlock& pos = record_->conditions.other.posKeywords;
    struct Shown {
        QTableWidget* table;
        const int32_t* flags;
    };
    for (const Shown& shown : {Shown{form_->conditionCameraMotionTableWidget, cameras.motion},
                               Shown{form_->conditionCameraIvaTableWidget, cameras.analytics},
                               Shown{form_->conditionCameraVideoLossTableWidget, cameras.videoLoss},
                               Shown{form_->conditionCameraPosKeywordTableWidget, pos.cameras}}) {
        // The loop below only selects, so cells left from the rule shown before have to be cleared
        // first. Only a flag of exactly 1 selects a cell.
        shown.table->clearSelection();
        for (int camera = 0; camera < cameraNumber_; ++camera) {
            if (shown.flags[camera] == 1) {
                cameraCell(shown.table, camera)->setSelected(true);
            }
        }
    }
}

// Per sensor one level at most: both words set show the high one.
void UiAlarmSettingForm::showSensorPairs(QTableWidget* high, QTableWidget* low, const SensorPairWords& words) {
    high->clearSelection();
    low->clearSelection();
    // The words are read for as many sensors as the high table has columns, so the low table needs
    // at least that many.
    for (int sensor = 0; sensor < high->columnCount(); ++sensor) {
        if (words.high[sensor] == 1) {
            sensorCell(high, sensor)->setSelected(true);
            // With both words 1 at index 4, the High cell is selected, the Low cell stays clear
            // and the log names sensor 5. The record itself is not changed.
            if (words.low[sensor] == 1) {
                qDebug().noquote() << QStringLiteral("Read Error: %1%2 High and Low are 1!!")
                                          .arg(QLatin1String(words.logName))
                                          .arg(sensor + 1);
            }
        } else if (words.low[sensor] == 1) {
            sensorCell(low, sensor)->setSelected(true);
        }
    }
}

void UiAlarmSettingForm::showActions() {
    const AlarmActionBlock& actions = record_->actions;
    struct Switch {
        QCheckBox* check;
        QPushButton* button;
        int32_t flag;
    };
    // Check box and button are set together, since the click slots that normally enable the button
    // do not run on setChecked. Here any non-zero flag counts as on, unlike the camera and sensor
    // words.
    for (const Switch& shown : {Switch{form_->actionEmailCheck, form_->actionEmailButton, actions.mail.on},
                                Switch{form_->actionEnlargeCheck, form_->actionEnlargeButton, actions.enlargeView.on},
                                Switch{form_->actionFtpCheck, form_->actionFtpButton, actions.ftp.on},
                                Switch{form_->actionIpCamRelayCheck, form_->actionIpCamRelayButton,
                                       actions.cameraRelay.on},
                                Switch{form_->actionPtzCheck, form_->actionPtzButton, actions.ptzPreset.on},
                                Switch{form_->actionRelayCheck, form_->actionRelayButton, actions.relay.on}}) {
        shown.check->setChecked(shown.flag != 0);
        shown.button->setEnabled(shown.flag != 0);
    }
    form_->actionEmapCheck->setChecked(actions.emap != 0);
    form_->actionWarningSoundCheck->setChecked(actions.warningSound != 0);
    form_->actionSpotMonitorCheck->setChecked(actions.spotMonitor.on != 0);
}

void UiAlarmSettingForm::showNewRuleDefaults() {
    // The suggested name counts the stored rules: with 4 of them it reads "alarm 5".
    form_->conditionNameEdit->setText(QStringLiteral("alarm %1").arg(alarms_->count + 1));
    form_->conditionSensorTriggerDurationSpin->setValue(conditionCapability_->SensorTriggerDuration.defaultValue);
    form_->actionAlarmResetTimeSpin->setValue(actionCapability_->ResetTime.defaultValue);
    form_->conditionTriggerAnyRadio->setChecked(true);
    form_->actionTriggerAnyRadio->setChecked(true);
    // Checking the radios in code runs no click slot, so the mode goes into the record directly. 1
    // stands for "Any", which showAlarm takes from every non-zero value.
    record_->header.triggerMode = 1;
}

void UiAlarmSettingForm::restoreFromRecord() {
    attachDialogs();
    showAlarm();
    setModified(false);
}

// A new rule only loses what its record held; a stored one shows the record again.
void UiAlarmSettingForm::cancelEdits(bool resetPtz) {
    // No record is attached yet, so there is nothing to take back.
    if (record_ == nullptr) {
        return;
    }
    if (alarmIndex_ == -1) {
        std::memset(record_, 0, sizeof(*record_));
        return;
    }
    // Only the action tab's cancel asks for this. It comes before restoreFromRecord, which loads
    // the PTZ dialog again along with the others.
    if (resetPtz) {
        ptzDialog_.reloadPtzAction();
    }
    restoreFromRecord();
}

void UiAlarmSettingForm::on_conditionCancelButton_clicked() {
    cancelEdits(false);
}

void UiAlarmSettingForm::on_actionCancelButton_clicked() {
    cancelEdits(true);
}

// With edits pending the tab stays until the question is answered; a refused apply keeps it.
void UiAlarmSettingForm::on_tabWidget_currentChanged(int index) {
    // currentTab_ is the last accepted tab, the one to return to when a change is refused.
    if (!modified_) {
        currentTab_ = index;
        return;
    }
    {
        // Qt has already switched when this slot runs, so the old tab is brought back first.
        // Without the blocker, setCurrentIndex would enter this slot again and ask a second time.
        const QSignalBlocker blocker(form_->tabWidget);
        form_->tabWidget->setCurrentIndex(currentTab_);
    }
    const int answer = askApplyModifiedConfiguration();
    if (answer == QMessageBox::Yes) {
        apply();
    } else if (answer == QMessageBox::No) {
        restoreFromRecord();
    }
    // apply() is judged by the modified mark: still set means it was refused or the question was
    // dismissed. Going from tab 0 to 1 with "No", the form returns to 0, restores the record,
    // clears the mark and then moves to 1.
    if (modified_) {
        return;
    }
    currentTab_ = index;
    const QSignalBlocker blocker(form_->tabWidget);
    form_->tabWidget->setCurrentIndex(index);
}
