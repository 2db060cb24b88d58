/*
 * Supplies the form, the title and the motionDuration word to the shared duration dialog, whose
 * base class loads, checks and saves the value.
 */
#include "setup/alarm/UiAlarmConditionMotionDialog.h"

#include "setup/UiDialogTitleBar.h"
#include "ui_UiAlarmConditionMotionDialog.h"

UiAlarmConditionMotionDialog::UiAlarmConditionMotionDialog(QWidget* parent)
    : UiAlarmConditionDurationDialog(parent, tr("Motion Detection Setting"),
                                     &AlarmCameraConditionBlock::motionDuration),
      form_(new Ui::UiAlarmConditionMotionDialog) {
    form_->setupUi(contentWidget);
    // Must follow setupUi, which creates the spin box that the base reads in initSetting and
    // accept.
    bindDurationSpin(form_->triggerSpin);
}

UiAlarmConditionMotionDialog::~UiAlarmConditionMotionDialog() {
    delete form_;
}

void UiAlarmConditionMotionDialog::retranslate() {
    titleBar->setTitle(tr("Motion Detection Setting"));
    form_->retranslateUi(contentWidget);
}
