/*
 * Fits the shared sensor-level editing to one form and to the trigger side of an alarm rule. The
 * constructor builds the form and hands its list and table to the base class, which runs loading,
 * clicks and saving. The base calls back here for the conflict question and for the signal that
 * the reset block has lost a level.
 */
#include "setup/alarm/UiAlarmConditionIpCamSensorDialog.h"

#include <QEvent>

#include "setup/UiDialogTitleBar.h"
#include "setup/alarm/AlarmSensorConflictQuestions.h"
#include "ui_UiAlarmConditionIpCamSensorDialog.h"

UiAlarmConditionIpCamSensorDialog::UiAlarmConditionIpCamSensorDialog(QWidget* parent)
    : UiAlarmIpCamSensorBaseDialog(parent, tr("IP Camera Sensor")),
      form_(new Ui::UiAlarmConditionIpCamSensorDialog) {
    form_->setupUi(contentWidget);
    bindForm(form_->listWidget, form_->tableWidget);
}

UiAlarmConditionIpCamSensorDialog::~UiAlarmConditionIpCamSensorDialog() {
    delete form_;
}

void UiAlarmConditionIpCamSensorDialog::setSettingTarget(AlarmSensorConditionBlock* own,
                                                         AlarmResetBlock* reset,
                                                         const CameraSettingList* cameras) {
    // The argument order fixes the roles: the first words are shown and saved, the second give up
    // a level chosen here. Bind before initSetting, which loads nothing without a camera list.
    bindBlocks(AlarmIpCamSensorWords(own), AlarmIpCamSensorWords(reset), cameras);
}

int UiAlarmConditionIpCamSensorDialog::confirmOtherBlockConflict() {
    return confirmResetConflict();
}

void UiAlarmConditionIpCamSensorDialog::emitOtherBlockModified() {
    emit resetAlarmModified();
}

void UiAlarmConditionIpCamSensorDialog::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        titleBar->setTitle(tr("IP Camera Sensor"));
        form_->retranslateUi(contentWidget);
    }
    UiAlarmIpCamSensorBaseDialog::changeEvent(event);
}
