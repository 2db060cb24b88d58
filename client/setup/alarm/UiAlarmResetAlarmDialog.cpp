/*
 * Ties the shared IP-camera sensor dialog to an alarm's reset: setSettingTarget gives the base
 * class the reset block as its own and the trigger block as the other one. The two overrides
 * supply the base class with the conflict question and announce a changed trigger block through
 * ipSensorModified().
 */
#include "setup/alarm/UiAlarmResetAlarmDialog.h"

#include <QEvent>

#include "setup/UiDialogTitleBar.h"
#include "setup/alarm/AlarmSensorConflictQuestions.h"
#include "ui_UiAlarmResetAlarmDialog.h"

UiAlarmResetAlarmDialog::UiAlarmResetAlarmDialog(QWidget* parent)
    : UiAlarmIpCamSensorBaseDialog(parent, tr("IP Camera Sensor")), form_(new Ui::UiAlarmResetAlarmDialog) {
    form_->setupUi(contentWidget);
    bindForm(form_->listWidget, form_->tableWidget);
}

UiAlarmResetAlarmDialog::~UiAlarmResetAlarmDialog() {
    delete form_;
}

void UiAlarmResetAlarmDialog::setSettingTarget(AlarmResetBlock* own, AlarmSensorConditionBlock* trigger,
                                               const CameraSettingList* cameras) {
    bindBlocks(AlarmIpCamSensorWords(own), AlarmIpCamSensorWords(trigger), cameras);
}

int UiAlarmResetAlarmDialog::confirmOtherBlockConflict() {
    return confirmConditionConflict();
}

void UiAlarmResetAlarmDialog::emitOtherBlockModified() {
    emit ipSensorModified();
}

void UiAlarmResetAlarmDialog::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        // The title given in the constructor was translated once, so a language switch has to set
        // it again.
        titleBar->setTitle(tr("IP Camera Sensor"));
        form_->retranslateUi(contentWidget);
    }
    UiAlarmIpCamSensorBaseDialog::changeEvent(event);
}
