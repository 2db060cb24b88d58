/*
 * Edits the camera and the return time of a rule's enlarge action, copying both between two
 * widgets and the caller's block. setSettingTarget has to run before initSetting, which fills the
 * camera list from the slot count and the time from the capability. Edits reach the block only
 * through saveSetting, while OK just checks the time and closes.
 */
#include "setup/alarm/UiAlarmActionEnlargeCameraViewDialog.h"

#include "setup/UiDialogTitleBar.h"
#include "ui_UiAlarmActionEnlargeCameraViewDialog.h"

namespace {

constexpr int kEnlargeNewRule = -1;
// The box takes three digits; OK holds the time to the capability's range.
constexpr int kEnlargeHighestTyped = 999;

} // namespace

UiAlarmActionEnlargeCameraViewDialog::UiAlarmActionEnlargeCameraViewDialog(QWidget* parent)
    : UiAlarmActionDialog(parent, tr("Enlarge Camera View")),
      form_(new Ui::UiAlarmActionEnlargeCameraViewDialog) {
    form_->setupUi(contentWidget);
    form_->lineSpin->setButtonSymbols(QAbstractSpinBox::NoButtons);
    connect(form_->comboBox, &QComboBox::currentIndexChanged, this,
            &UiAlarmActionEnlargeCameraViewDialog::onContentModified);
    connect(form_->lineSpin, &QSpinBox::valueChanged, this,
            &UiAlarmActionEnlargeCameraViewDialog::onContentModified);
}

UiAlarmActionEnlargeCameraViewDialog::~UiAlarmActionEnlargeCameraViewDialog() {
    delete form_;
}

void UiAlarmActionEnlargeCameraViewDialog::setSettingTarget(AlarmEnlargeViewBlock* block,
                                                            const AlarmActionCapability* capability,
                                                            const CameraSettingList* cameras) {
    block_ = block;
    capability_ = capability;
    cameraSlots_ = cameraSlotsOf(cameras);
}

void UiAlarmActionEnlargeCameraViewDialog::initSetting(int alarmIndex) {
    alarmIndex_ = alarmIndex;
    fillCameraList();
    if (capability_ != nullptr) {
        // The range comes before the value because the spin box clamps: a default of 1200 would
        // show as 999.
        form_->lineSpin->setRange(0, kEnlargeHighestTyped);
        form_->lineSpin->setValue(capability_->EnlargeCameraRetrieveTime.defaultValue);
    }
    // The stored values go in after the list is filled, since setCurrentIndex needs the entry to
    // exist. For a new rule the block is not read.
    if (alarmIndex_ != kEnlargeNewRule) {
        loadFromBlock();
    }
    // Both widgets also report changes made by code, so the mark is cleared last.
    clearModified();
}

void UiAlarmActionEnlargeCameraViewDialog::fillCameraList() {
    fillCameraCombo(form_->comboBox, cameraSlots_, tr("Camera"));
}

void UiAlarmActionEnlargeCameraViewDialog::loadFromBlock() {
    if (block_ == nullptr) {
        return;
    }
    // The block holds the camera as a list position counted from 0, the same number saveSetting
    // takes from currentIndex.
    form_->comboBox->setCurrentIndex(block_->camera);
    form_->lineSpin->setValue(block_->retrieveTime);
}

void UiAlarmActionEnlargeCameraViewDialog::saveSetting() {
    if (!isModified()) {
        return;
    }
    if (block_ != nullptr) {
        block_->camera = form_->comboBox->currentIndex();
        block_->retrieveTime = form_->lineSpin->value();
    }
    clearModified();
}

void UiAlarmActionEnlargeCameraViewDialog::accept() {
    // The base class closes the dialog only when the time passes the check.
    if (checkWithinItem(capability_ != nullptr ? &capability_->EnlargeCameraRetrieveTime : nullptr,
                        form_->lineSpin->value())) {
        UiAlarmActionDialog::accept();
    }
}

void UiAlarmActionEnlargeCameraViewDialog::showBlockAgain() {
    loadFromBlock();
}

// The camera entries come back in the new language with the same one chosen.
void UiAlarmActionEnlargeCameraViewDialog::retranslate() {
    titleBar->setTitle(tr("Enlarge Camera View"));
    form_->retranslateUi(contentWidget);
    refillCameraCombo(form_->comboBox, cameraSlots_, tr("Camera"));
}
