/*
 * Shows a stored list of camera flags as check boxes and writes the boxes back into a settings
 * block. The position in cameraBoxes_ is the camera index throughout, and cameraCount_ decides how
 * many boxes are shown and written. resetUIFromSDK fills the boxes from settingBlock, and
 * writeControls does the reverse. The click slots keep "All" in step with the boxes in between.
 */
#include "setup/system/UiTransmittingCamerasDialog.h"

#include <QCheckBox>
#include <QEvent>

#include <algorithm>
#include <iterator>

#include "ui_UiTransmittingCamerasDialog.h"

UiTransmittingCamerasDialog::UiTransmittingCamerasDialog(QWidget* parent)
    : UiNetworkAdvancedDialog(parent, QStringLiteral("Transmitting Cameras")),
      form_(new Ui::UiTransmittingCamerasDialog) {
    form_->setupUi(contentWidget);
    setSoftKeyboardButtonHidden(true);
    // The order matters, as index 0 is the first camera: the "_2" boxes start at index 16 and the
    // "_3" boxes at 32, which makes 36.
    cameraBoxes_ = {form_->checkBox_1,   form_->checkBox_2,   form_->checkBox_3,   form_->checkBox_4,
                    form_->checkBox_5,   form_->checkBox_6,   form_->checkBox_7,   form_->checkBox_8,
                    form_->checkBox_9,   form_->checkBox_10,  form_->checkBox_11,  form_->checkBox_12,
                    form_->checkBox_13,  form_->checkBox_14,  form_->checkBox_15,  form_->checkBox_16,
                    form_->checkBox1_2,  form_->checkBox2_2,  form_->checkBox3_2,  form_->checkBox4_2,
                    form_->checkBox5_2,  form_->checkBox6_2,  form_->checkBox7_2,  form_->checkBox8_2,
                    form_->checkBox9_2,  form_->checkBox10_2, form_->checkBox11_2, form_->checkBox12_2,
                    form_->checkBox13_2, form_->checkBox14_2, form_->checkBox15_2, form_->checkBox16_2,
                    form_->checkBox1_3,  form_->checkBox2_3,  form_->checkBox3_3,  form_->checkBox4_3};
    // Connected to clicked and not to toggled, so setChecked calls in the code do not start these
    // slots.
    connect(form_->allCheckBox, &QCheckBox::clicked, this, &UiTransmittingCamerasDialog::onallCheckBoxclicked);
    for (QCheckBox* box : cameraBoxes_) {
        connect(box, &QCheckBox::clicked, this, &UiTransmittingCamerasDialog::onCheckBoxclicked);
    }
}

UiTransmittingCamerasDialog::~UiTransmittingCamerasDialog() {
    // Frees only the struct of pointers. The widgets belong to their Qt parents.
    delete form_;
}

void UiTransmittingCamerasDialog::setCameraCount(int count) {
    // Keeps later loops up to cameraCount_ inside the 36 boxes.
    cameraCount_ = std::min(count, int(kCameraBoxes));
}

void UiTransmittingCamerasDialog::resetUIFromSDK() {
    if (settingBlock == nullptr) {
        return;
    }
    form_->allCheckBox->setChecked(false);
    const int stored = settingBlock->transmitCameraCount;
    int checked = 0;
    for (int index = 0; index < kCameraBoxes; ++index) {
        // The count is tested first, so entries at or past it are not read and their boxes are
        // cleared.
        const bool transmitted = index < stored && settingBlock->transmitCameras[index] == 1;
        cameraBoxes_[index]->setChecked(transmitted);
        checked += transmitted ? 1 : 0;
    }
    showBoxesBelowCount();
    // With 4 stored and the flags 1, 1, 1, 0, checked is 3 and "All" stays off.
    form_->allCheckBox->setChecked(checked >= stored);
}

void UiTransmittingCamerasDialog::showBoxesBelowCount() {
    for (int index = 0; index < kCameraBoxes; ++index) {
        cameraBoxes_[index]->setVisible(index < cameraCount_);
    }
}

bool UiTransmittingCamerasDialog::firstBoxesChecked() const {
    // The lower bound keeps a negative count from moving the end iterator before the start.
    const int shown = std::clamp(cameraCount_, 0, int(kCameraBoxes));
    return std::all_of(cameraBoxes_.cbegin(), std::next(cameraBoxes_.cbegin(), shown),
                       [](const QCheckBox* box) { return box->isChecked(); });
}

void UiTransmittingCamerasDialog::onallCheckBoxclicked(bool /*checked*/) {
    for (QCheckBox* box : cameraBoxes_) {
        box->setChecked(true);
    }
    showBoxesBelowCount();
}

void UiTransmittingCamerasDialog::onCheckBoxclicked(bool checked) {
    // Unchecking a box takes "All" off, and checking one sets it only when every shown box is
    // checked. Unchecking while "All" is off changes nothing.
    if (checked || form_->allCheckBox->isChecked()) {
        form_->allCheckBox->setChecked(checked && firstBoxesChecked());
    }
}

// A negative camera count sends none.
void UiTransmittingCamerasDialog::writeControls(NetworkAdvancedBlock& block) {
    // Cleared first, so that entries past the count are 0 and keep no old flag.
    std::fill(std::begin(block.transmitCameras), std::end(block.transmitCameras), 0);
    block.transmitCameraCount = cameraCount_;
    for (int index = 0; index < cameraCount_; ++index) {
        block.transmitCameras[index] = cameraBoxes_[index]->isChecked() ? 1 : 0;
    }
}

void UiTransmittingCamerasDialog::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        form_->retranslateUi(contentWidget);
    }
    UiNetworkAdvancedDialog::changeEvent(event);
}
