/*
 * Connects the alarm form to its dialogs, points each dialog at its own part of the rule record,
 * and opens the dialogs from the form's buttons. attachDialogs hands out addresses inside *record_
 * and then loads each dialog, while edits come back through signals that mark the form modified.
 * Dialogs that show per-camera sensors, relays or presets go through loadCameraDataOnce before
 * they open. The e-mail test runs from a signal of the mail dialog and reports its outcome through
 * a signal of the form.
 */
#include <QCoreApplication>
#include <QDebug>

#include <cstring>
#include <type_traits>

#include "setup/ReattachSoftKeyboard.h"
#include "setup/alarm/UiAlarmSettingForm.h"
#include "ui_UiAlarmSettingForm.h"

namespace {

// The e-mail test's record; it holds the SMTP password only while the test is sent.
AlarmMailBlock alarmSettingTestMail{};

} // namespace

// The reference stays valid for the whole run, but the content behind it changes with each test.
const AlarmMailBlock& UiAlarmSettingForm::testMailRecord() {
    return alarmSettingTestMail;
}

void UiAlarmSettingForm::connectDialogs() {
    // A generic lambda serves all the dialog classes, since the signal is looked up in the deduced
    // type. decltype(dialog) is a reference type, which cannot stand before "::", so the reference
    // is removed first.
    const auto marksModified = [this](auto& dialog) {
        using Dialog = std::remove_reference_t<decltype(dialog)>;
        connect(&dialog, &Dialog::alarmModified, this, qOverload<>(&UiAlarmSettingForm::onContentModified));
    };
    marksModified(emailDialog_);
    marksModified(enlargeDialog_);
    marksModified(ftpDialog_);
    marksModified(ipCamRelayDialog_);
    marksModified(ptzDialog_);
    marksModified(relayDialog_);
    marksModified(spotMonitorDialog_);
    marksModified(ipSensorDialog_);
    marksModified(motionDialog_);
    marksModified(ivaDialog_);
    marksModified(videoLossDialog_);
    marksModified(posKeywordDialog_);
    marksModified(resetAlarmDialog_);
    // The sensor and reset dialogs both work on rule.conditions.sensors and rule.reset, so a
    // change made in one can alter what the other has to show. These two crossed connections
    // reload the opposite dialog.
    connect(&ipSensorDialog_, &UiAlarmConditionIpCamSensorDialog::resetAlarmModified, this,
            &UiAlarmSettingForm::updateResetAlarmDialog);
    connect(&resetAlarmDialog_, &UiAlarmResetAlarmDialog::ipSensorModified, this,
            &UiAlarmSettingForm::updateIpSensorDialog);
    connect(&emailDialog_, &UiAlarmActionEmailDialog::emailTestClicked, this, &UiAlarmSettingForm::testEmail);
    connect(this, &UiAlarmSettingForm::emailTestCompleted, &testEmailDialog_,
            &UiAlarmActionTestEmailDialog::onEmailTestCompleted);
}

// Each dialog to its part of the shown record, then loaded for the rule's position.
void UiAlarmSettingForm::attachDialogs() {
    // record_ is used without a check, so it must point at a record before this runs; cancelEdits
    // returns early on null for that reason.
    AlarmRuleRecord& rule = *record_;
    // The casts give the braced list a single element type, without which it could not be looped
    // over. The three dialogs share one camera block.
    for (UiAlarmConditionDurationDialog* dialog :
         {static_cast<UiAlarmConditionDurationDialog*>(&motionDialog_),
          static_cast<UiAlarmConditionDurationDialog*>(&ivaDialog_),
          static_cast<UiAlarmConditionDurationDialog*>(&videoLossDialog_)}) {
        dialog->setSettingTarget(&rule.conditions.cameras);
        dialog->initSetting(alarmIndex_);
    }
    posKeywordDialog_.setSettingTarget(&rule.conditions.other.posKeywords);
    posKeywordDialog_.initSetting(alarmIndex_);
    ipCamRelayDialog_.setSettingTarget(&rule.actions.cameraRelay, cameras_);
    ipCamRelayDialog_.initSetting(alarmIndex_);
    // This dialog and the reset dialog get the same two blocks in swapped order, each with its own
    // block first.
    ipSensorDialog_.setSettingTarget(&rule.conditions.sensors, &rule.reset, cameras_);
    ipSensorDialog_.initSetting(alarmIndex_);
    resetAlarmDialog_.setSettingTarget(&rule.reset, &rule.conditions.sensors, cameras_);
    resetAlarmDialog_.initSetting(alarmIndex_);
    relayDialog_.setSettingTarget(&rule.actions.relay, actionCapability_, relaySetting_.getData());
    relayDialog_.initSetting(alarmIndex_);
    emailDialog_.setSettingTarget(&rule.actions.mail, actionCapability_, cameras_);
    emailDialog_.initSetting(alarmIndex_);
    enlargeDialog_.setSettingTarget(&rule.actions.enlargeView, actionCapability_, cameras_);
    enlargeDialog_.initSetting(alarmIndex_);
    ftpDialog_.setSettingTarget(&rule.actions.ftp, actionCapability_, cameras_);
    ftpDialog_.initSetting(alarmIndex_);
    ptzDialog_.setSettingTarget(&rule.actions.ptzPreset, &alarmSetting_, cameras_);
    // The PTZ dialog is loaded by alarm ID as well as by position, here and in loadCameraDataOnce.
    ptzDialog_.initSetting(alarmIndex_, rule.alarmId);
    spotMonitorDialog_.setSettingTarget(&rule.actions.spotMonitor, actionCapability_, cameras_);
    spotMonitorDialog_.initSetting(alarmIndex_);
}

// The per-camera blocks of the IP-camera dialogs are read once per refresh, on the first opening.
void UiAlarmSettingForm::loadCameraDataOnce() {
    if (cameraDataLoaded_) {
        return;
    }
    readCapabilities();
    cameraSetting_.getCameraList();
    // All slots are visited: a camera number of -1 marks an unused slot and is skipped rather than
    // ending the loop, so cameras behind a gap are still read.
    for (int camera = 0; camera < IfCameraSetting::kCapacity; ++camera) {
        CameraSettingRecord* record = &cameras_->records[camera];
        if (record->cameraNumber == -1) {
            continue;
        }
        cameraSetting_.getCameraPrimary(record);
        cameraSetting_.getIpCamSensors(record);
        cameraSetting_.getIpCamRelays(record);
    }
    cameraDataLoaded_ = true;
    // attachDialogs may have loaded these four dialogs before the camera blocks were read, so they
    // are loaded again now that the data is there.
    ipSensorDialog_.initSetting(alarmIndex_);
    resetAlarmDialog_.initSetting(alarmIndex_);
    ipCamRelayDialog_.initSetting(alarmIndex_);
    ptzDialog_.initSetting(alarmIndex_, record_->alarmId);
}

void UiAlarmSettingForm::openDialog(QDialog* dialog) {
    // Qt takes up a change of modality only when a window is next shown, so it is set before
    // show(). show() returns at once, unlike exec(), so the click handlers end while the dialog is
    // still open.
    dialog->setWindowModality(Qt::ApplicationModal);
    dialog->show();
    reattachSoftKeyboard();
}

// These dialogs lay their forms out right only after being shown once before.
void UiAlarmSettingForm::openDialogFlickering(QDialog* dialog) {
    // Both rounds end with hide(), so openDialog still sets the modality on a hidden window.
    dialog->show();
    dialog->hide();
    dialog->show();
    dialog->hide();
    openDialog(dialog);
}

// The first click on a button that needs camera data waits for the reads of every used camera;
// later clicks return from loadCameraDataOnce at once.
void UiAlarmSettingForm::on_conditionIpCamSensorButton_clicked() {
    loadCameraDataOnce();
    openDialog(&ipSensorDialog_);
}

void UiAlarmSettingForm::on_resetAlarmButton_clicked() {
    loadCameraDataOnce();
    openDialog(&resetAlarmDialog_);
}

void UiAlarmSettingForm::on_actionSpotMonitorButton_clicked() {
    openDialog(&spotMonitorDialog_);
}

void UiAlarmSettingForm::on_actionEnlargeButton_clicked() {
    openDialog(&enlargeDialog_);
}

void UiAlarmSettingForm::on_actionRelayButton_clicked() {
    openDialog(&relayDialog_);
}

void UiAlarmSettingForm::on_actionIpCamRelayButton_clicked() {
    loadCameraDataOnce();
    openDialog(&ipCamRelayDialog_);
}

void UiAlarmSettingForm::on_actionEmailButton_clicked() {
    openDialog(&emailDialog_);
}

void UiAlarmSettingForm::on_actionFtpButton_clicked() {
    openDialog(&ftpDialog_);
}

void UiAlarmSettingForm::on_actionPtzButton_clicked() {
    loadCameraDataOnce();
    openDialogFlickering(&ptzDialog_);
}

void UiAlarmSettingForm::on_conditionCameraMotionButton_clicked() {
    openDialogFlickering(&motionDialog_);
}

void UiAlarmSettingForm::on_conditionCameraVideoLossButton_clicked() {
    openDialogFlickering(&videoLossDialog_);
}

void UiAlarmSettingForm::on_conditionCameraIvaButton_clicked() {
    openDialogFlickering(&ivaDialog_);
}

void UiAlarmSettingForm::on_conditionCameraPosKeywordButton_clicked() {
    openDialogFlickering(&posKeywordDialog_);
}

// Only reloads the dialog. The form's modified mark is not set here but by the alarmModified
// signal.
void UiAlarmSettingForm::updateIpSensorDialog() {
    qDebug() << "ipSensorDialog updated";
    ipSensorDialog_.initSetting(alarmIndex_);
}

void UiAlarmSettingForm::updateResetAlarmDialog() {
    qDebug() << "resetAlarmDialog updated";
    resetAlarmDialog_.initSetting(alarmIndex_);
}

// The test runs synchronously: the wait dialog is painted once before the request blocks the GUI thread. The
// record is cleared right after, so that the password does not stay in memory.
void UiAlarmSettingForm::testEmail() {
    // When the dialog cannot supply a test block, nothing is sent and the wait dialog does not
    // appear.
    if (!emailDialog_.fillTestBlock(&alarmSettingTestMail)) {
        return;
    }
    qDebug() << "UiAlarmSettingForm";
    testEmailDialog_.startTest();
    openDialog(&testEmailDialog_);
    QCoreApplication::processEvents();
    const int result = alarmSetting_.testEmail(&alarmSettingTestMail, 0);
    // The result is already in a local, so the record can be cleared before the signal goes out,
    // and the slots run with it empty.
    std::memset(&alarmSettingTestMail, 0, sizeof(alarmSettingTestMail));
    // Only a return value of 1 counts as success; 0, -1 or 2 are all reported as 0.
    emit emailTestCompleted(result == 1 ? 1 : 0);
}
