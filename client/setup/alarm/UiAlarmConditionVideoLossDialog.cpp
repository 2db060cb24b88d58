/*
 * Supplies the form, the title and the videoLossDuration word to the shared duration dialog, whose
 * base class loads, checks and saves the value.
 */
#include "setup/alarm/UiAlarmConditionVideoLossDialog.h"

#include "setup/UiDialogTitleBar.h"
#include "ui_UiAlarmConditionVideoLossDialog.h"

UiAlarmConditionVideoLossDialog::UiAlarmConditionVideoLossDialog(QWidget* parent)
    : UiAlarmConditionDurationDialog(parent, tr("Video Loss Setting"),
                                     &AlarmCameraConditionBlock::videoLossDuration),
      form_(new Ui::UiAlarmConditionVideoLossDialog) {
    form_->setupUi(contentWidget);
    // Must follow setupUi, which creates the spin box that the base reads in initSetting and
    // accept.
    bindDurationSpin(form_->triggerSpin);
}

UiAlarmConditionVideoLossDialog::~UiAlarmConditionVideoLossDialog() {
    delete form_;
}

void UiAlarmConditionVideoLossDialog::retranslate() {
    titleBar->setTitle(tr("Video Loss Setting"));
    form_->retranslateUi(contentWidget);
}
