/*
 * Carries the page's state into the rule record and sends it to the recorder. Either apply first
 * needs the modified mark and a record, then lets the edited dialogs save, copies its tab's
 * controls and the counts, and ends in storeRecord, which adds or sets the rule. Both write the
 * name, the sensor pairs and most counts; camera and system conditions go with the condition tab,
 * reset time and action switches with the action tab. The record is changed in place before
 * sending, so after a refusal it already holds the new values while the page stays modified.
 */
#include <QDebug>

#include <cstring>

#include "core/FixedTextField.h"
#include "setup/CautionUnlessApplied.h"
#include "setup/alarm/UiAlarmSettingForm.h"
#include "ui_UiAlarmSettingForm.h"

namespace {

// The record keeps its switches as 32-bit words holding 0 or 1.
int32_t flagOf(bool on) {
    return on ? 1 : 0;
}

// The dialog's pending edits into the record.
template <typename Dialog> void saveWhenModified(Dialog& dialog) {
    if (dialog.isModified()) {
        dialog.saveSetting();
    }
}

} // namespace

void UiAlarmSettingForm::on_conditionApplyButton_clicked() {
    applyCondition();
}

void UiAlarmSettingForm::on_actionApplyButton_clicked() {
    applyAction();
}

void UiAlarmSettingForm::applyCondition() {
    // record_ is null when a new rule found the list full, and before the first refresh.
    if (!modified_ || record_ == nullptr) {
        return;
    }
    // The dialogs save before the camera flags, sensor pairs and system switches are stored, so
    // where both should write the same word, the page's own control wins.
    saveWhenModified(motionDialog_);
    saveWhenModified(ivaDialog_);
    saveWhenModified(videoLossDialog_);
    saveWhenModified(posKeywordDialog_);
    saveWhenModified(ipSensorDialog_);
    saveWhenModified(resetAlarmDialog_);
    storeName();
    // 0 means that all conditions must hold and 1 that any is enough; with neither radio checked
    // the result is 1.
    record_->header.triggerMode = flagOf(!form_->conditionTriggerAllRadio->isChecked());
    storeCameraFlags();
    storeSensorPairs();
    record_->conditions.sensors.duration = form_->conditionSensorTriggerDurationSpin->value();
    AlarmSystemConditionBlock& system = record_->conditions.other.system;
    system.abnormalReboot = flagOf(form_->conditionSystemAbnormalRebootCheck->isChecked());
    system.systemReboot = flagOf(form_->conditionSystemRebootCheck->isChecked());
    system.hardDiskFailure = flagOf(form_->conditionSystemHdFailedCheck->isChecked());
    system.recordingStopped = flagOf(form_->conditionSystemRecordStopCheck->isChecked());
    storeCountWords(true);
    // On a refusal the mark stays, which keeps the Apply buttons enabled for another try.
    if (storeRecord()) {
        setModified(false);
        emit settingChangedSignal(nullptr);
    }
}

void UiAlarmSettingForm::applyAction() {
    if (!modified_ || record_ == nullptr) {
        return;
    }
    storeName();
    // Both applies save these two dialogs, because choosing a level for the reset can take it out
    // of the trigger block, and the two blocks must be written together.
    saveWhenModified(ipSensorDialog_);
    saveWhenModified(resetAlarmDialog_);
    saveWhenModified(emailDialog_);
    saveWhenModified(enlargeDialog_);
    saveWhenModified(ftpDialog_);
    saveWhenModified(ipCamRelayDialog_);
    saveWhenModified(relayDialog_);
    saveWhenModified(spotMonitorDialog_);
    storeSensorPairs();
    record_->reset.resetTime = form_->actionAlarmResetTimeSpin->value();
    record_->reset.resetAfterTime = flagOf(form_->actionAlarmResetTimeCheck->isChecked());
    storeActionSwitches();
    storeCountWords(false);
    if (storeRecord()) {
        setModified(false);
    }
}

// Name and description as the condition tab shows them; the word that no control shows is left 0.
void UiAlarmSettingForm::storeName() {
    AlarmRuleHeader& header = record_->header;
    FixedTextField::write(header.name, form_->conditionNameEdit->text());
    FixedTextField::write(header.description, form_->conditionDescriptionEdit->text());
    header.generalWord = 0;
}

// Copies the selected cells for the cameras of this refresh; words from cameraNumber_ on keep
// their value. cameraCell's result is used without a null check, so the tables must have been
// built for the same cameraNumber_. The POS keyword flags live in a block apart from the other
// three.
void UiAlarmSettingForm::storeCameraFlags() {
    AlarmCameraConditionBlock& cameras = record_->conditions.cameras;
    int32_t* posCameras = record_->conditions.other.posKeywords.cameras;
    for (int camera = 0; camera < cameraNumber_; ++camera) {
        cameras.motion[camera] = flagOf(cameraCell(form_->conditionCameraMotionTableWidget, camera)->isSelected());
        cameras.analytics[camera] = flagOf(cameraCell(form_->conditionCameraIvaTableWidget, camera)->isSelected());
        cameras.videoLoss[camera] =
            flagOf(cameraCell(form_->conditionCameraVideoLossTableWidget, camera)->isSelected());
        posCameras[camera] = flagOf(cameraCell(form_->conditionCameraPosKeywordTableWidget, camera)->isSelected());
    }
}

// Each apply writes both pairs, the condition's and the reset's, whichever tab is open.
void UiAlarmSettingForm::storeSensorPairs() {
    storeSensorPair(form_->conditionSensorHighTableWidget, form_->conditionSensorLowTableWidget, conditionWords());
    storeSensorPair(form_->actionAlarmResetHighTableWidget, form_->actionAlarmResetLowTableWidget, resetWords());
}

// Per sensor one level at most: with both cells selected the high one is stored.
void UiAlarmSettingForm::storeSensorPair(QTableWidget* high, QTableWidget* low, const SensorPairWords& words) {
    // The column count is the sensor count that buildTables used, so each column has a cell in
    // both tables.
    for (int sensor = 0; sensor < high->columnCount(); ++sensor) {
        const bool highSelected = sensorCell(high, sensor)->isSelected();
        const bool lowSelected = sensorCell(low, sensor)->isSelected();
        // With both cells of index 2 selected, high becomes 1 and low 0, and the log names sensor
        // 3. Unselected cells write 0, which clears a level stored earlier.
        words.high[sensor] = flagOf(highSelected);
        words.low[sensor] = flagOf(!highSelected && lowSelected);
        if (highSelected && lowSelected) {
            qDebug().noquote() << QStringLiteral("Write Error: %1%2 High and Low are selected!!")
                                      .arg(QLatin1String(words.logName))
                                      .arg(sensor + 1);
        }
    }
}

// Only the switches are written here; the details of an action come from its dialog. The e-map and
// the warning sound have no dialog, so each is a single word.
void UiAlarmSettingForm::storeActionSwitches() {
    AlarmActionBlock& actions = record_->actions;
    actions.mail.on = flagOf(form_->actionEmailCheck->isChecked());
    actions.emap = flagOf(form_->actionEmapCheck->isChecked());
    actions.warningSound = flagOf(form_->actionWarningSoundCheck->isChecked());
    actions.enlargeView.on = flagOf(form_->actionEnlargeCheck->isChecked());
    actions.ftp.on = flagOf(form_->actionFtpCheck->isChecked());
    actions.cameraRelay.on = flagOf(form_->actionIpCamRelayCheck->isChecked());
    actions.ptzPreset.on = flagOf(form_->actionPtzCheck->isChecked());
    actions.relay.on = flagOf(form_->actionRelayCheck->isChecked());
    actions.spotMonitor.on = flagOf(form_->actionSpotMonitorCheck->isChecked());
}

// The recorder's counts as this refresh read them, written by either apply.
void UiAlarmSettingForm::storeCountWords(bool posCameraCount) {
    record_->conditions.cameras.cameraCount = cameraNumber_;
    // applyAction passes false and leaves the POS count as the record has it, which is 0 in a new
    // rule not yet applied from the condition tab.
    if (posCameraCount) {
        record_->conditions.other.posKeywords.cameraCount = cameraNumber_;
    }
    record_->conditions.sensors.sensorCount = sensorNumber_;
    record_->reset.sensorCount = sensorNumber_;
    // The table counts come from the settings read by this refresh, while the IP-camera sensor,
    // relay and preset group numbers come from the system capability that loadData fetched.
    record_->reset.cameraSensorCount = systemCapability_->IPCamSensorNum;
    record_->conditions.sensors.cameraSensorCount = systemCapability_->IPCamSensorNum;
    record_->actions.relay.relayCount = systemCapability_->RelayNum;
    record_->actions.cameraRelay.relayCount = systemCapability_->IPCamRelayNum;
    record_->actions.ptzPreset.autoPanCount = systemCapability_->PresetGroupNum;
}

// A new rule is added and then found in the list again by the id the recorder gave it.
bool UiAlarmSettingForm::storeRecord() {
    // An index of -1 marks a rule the recorder does not know yet, so it is added instead of set.
    if (alarmIndex_ != -1) {
        qDebug() << "setAlarmSetting currentUID: " << record_->alarmId;
        return cautionUnlessApplied(alarmSetting_.setAlarm(record_), this);
    }
    if (!cautionUnlessApplied(alarmSetting_.addAlarm(record_), this)) {
        return false;
    }
    // The list is read again because the new rule's position is known only from the recorder's own
    // order.
    alarmSetting_.getAlarmList();
    int found = -1;
    for (int position = 0; position < alarms_->count; ++position) {
        // The search runs to the end, so with equal ids the last position would count.
        if (alarms_->rules[position].alarmId == record_->alarmId) {
            found = position;
        }
    }
    if (found == -1) {
        qDebug() << "Error: New alarm unique id doesn't match";
        // The recorder has accepted the rule, so this still counts as success; only its position
        // is unknown and alarmIndex_ stays -1.
        return true;
    }
    // From now on Apply sets this rule instead of adding another. If it is the sixth in the list,
    // found is 5 and the number shown is 6, which is its place and not its alarm id.
    alarmIndex_ = found;
    form_->conditionNoEdit->setText(QString::number(found + 1));
    return true;
}
