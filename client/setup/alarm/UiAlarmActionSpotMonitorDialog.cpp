/*
 * Copies the rule's spot monitor block into check boxes, camera lists and a restore time, and back
 * again on saveSetting. setSettingTarget has to run before initSetting, which fills the lists,
 * sets the time range and then loads the block of a stored rule. Edits reach the block only
 * through saveSetting, so showing the block again is enough to undo them.
 */
#include "setup/alarm/UiAlarmActionSpotMonitorDialog.h"

#include <QCheckBox>

#include "setup/UiDialogTitleBar.h"
#include "ui_UiAlarmActionSpotMonitorDialog.h"

namespace {

constexpr int kSpotNewRule = -1;

} // namespace

UiAlarmActionSpotMonitorDialog::UiAlarmActionSpotMonitorDialog(QWidget* parent)
    : UiAlarmActionDialog(parent, tr("Spot Monitor")), form_(new Ui::UiAlarmActionSpotMonitorDialog) {
    form_->setupUi(contentWidget);
    form_->restoreTimeSpin->setButtonSymbols(QAbstractSpinBox::NoButtons);
    for (QCheckBox* check : {form_->spot1Check, form_->spot2Check, form_->restoreEnableCheck}) {
        // clicked comes from the user alone, so loadSetting can set the boxes without marking an
        // edit; the list and time signals below fire for changes by code too.
        connect(check, &QCheckBox::clicked, this, &UiAlarmActionSpotMonitorDialog::onContentModified);
    }
    for (QComboBox* combo : {form_->spot1Combo, form_->spot2Combo}) {
        connect(combo, &QComboBox::currentIndexChanged, this,
                &UiAlarmActionSpotMonitorDialog::onContentModified);
    }
    connect(form_->restoreTimeSpin, &QSpinBox::valueChanged, this,
            &UiAlarmActionSpotMonitorDialog::onContentModified);
}

UiAlarmActionSpotMonitorDialog::~UiAlarmActionSpotMonitorDialog() {
    delete form_;
}

void UiAlarmActionSpotMonitorDialog::setSettingTarget(AlarmSpotMonitorBlock* block,
                                                      const AlarmActionCapability* capability,
                                                      const CameraSettingList* cameras) {
    block_ = block;
    capability_ = capability;
    // Only the number of slots is kept from the camera list, while block and capability stay
    // referenced. If the number changes, this must be called again before the lists are refilled.
    cameraSlots_ = cameraSlotsOf(cameras);
}

void UiAlarmActionSpotMonitorDialog::initSetting(int alarmIndex) {
    alarmIndex_ = alarmIndex;
    // The lists are filled before the block is loaded, because an index can be chosen only once
    // its entry exists.
    fillCameraLists();
    if (capability_ != nullptr) {
        const CapabilityNumberItem& restore = capability_->SpotRestoreTime;
        // Range before value, since the spin box clamps to its current range. For a stored rule
        // the default is then replaced by the block's time.
        form_->restoreTimeSpin->setRange(restore.min, restore.max);
        form_->restoreTimeSpin->setValue(restore.defaultValue);
    }
    if (alarmIndex_ != kSpotNewRule) {
        loadSetting();
    }
    // Last, because filling the lists and setting the time raise the signals connected to
    // onContentModified.
    clearModified();
}

void UiAlarmActionSpotMonitorDialog::fillCameraLists() {
    for (QComboBox* combo : {form_->spot1Combo, form_->spot2Combo}) {
        fillCameraCombo(combo, cameraSlots_, tr("Camera"));
    }
}

void UiAlarmActionSpotMonitorDialog::loadSetting() {
    if (block_ == nullptr) {
        return;
    }
    form_->spot1Check->setChecked(block_->monitor1On != 0);
    form_->spot2Check->setChecked(block_->monitor2On != 0);
    // Camera words are list indexes counted from 0: a stored 3 chooses the fourth entry.
    form_->spot1Combo->setCurrentIndex(block_->monitor1Camera);
    form_->spot2Combo->setCurrentIndex(block_->monitor2Camera);
    form_->restoreEnableCheck->setChecked(block_->restoreOn != 0);
    // A time outside the capability's range is shown clamped: with a range of 5 to 300, a stored 2
    // appears as 5, and the next save with a pending edit writes that 5.
    form_->restoreTimeSpin->setValue(block_->restoreTime);
}

// Writes the whole set of controls once something was edited. Switches are stored as 0 or 1, and a
// list with no entry chosen gives -1.
void UiAlarmActionSpotMonitorDialog::saveSetting() {
    if (!isModified()) {
        return;
    }
    if (block_ != nullptr) {
        block_->monitor1On = form_->spot1Check->isChecked() ? 1 : 0;
        block_->monitor1Camera = form_->spot1Combo->currentIndex();
        block_->monitor2On = form_->spot2Check->isChecked() ? 1 : 0;
        block_->monitor2Camera = form_->spot2Combo->currentIndex();
        block_->restoreOn = form_->restoreEnableCheck->isChecked() ? 1 : 0;
        block_->restoreTime = form_->restoreTimeSpin->value();
    }
    clearModified();
}

void UiAlarmActionSpotMonitorDialog::showBlockAgain() {
    loadSetting();
}

// The camera entries come back in the new language with the same ones chosen.
void UiAlarmActionSpotMonitorDialog::retranslate() {
    titleBar->setTitle(tr("Spot Monitor"));
    form_->retranslateUi(contentWidget);
    for (QComboBox* combo : {form_->spot1Combo, form_->spot2Combo}) {
        refillCameraCombo(combo, cameraSlots_, tr("Camera"));
    }
}
