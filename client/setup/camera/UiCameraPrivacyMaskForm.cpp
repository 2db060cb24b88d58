/*
 * Moves privacy masks between the camera's record and the tab's check boxes and overlays. refresh
 * checks the capability, reads the record and shows it; Apply collects the entries back into the
 * same record and sends it. The base class supplies the region entries, the visual range and the
 * modified mark.
 */
#include "setup/camera/UiCameraPrivacyMaskForm.h"

#include <QEvent>

#include "interface/setup/camera/IfCameraIpCamAdvCapability.h"
#include "interface/setup/camera/VisualRangeRule.h"
#include "setup/CautionUnlessApplied.h"
#include "ui_UiCameraPrivacyMaskForm.h"

namespace {

constexpr int32_t kPrivacySelector = 1;

} // namespace

// privacySetting points at the record obtained from privacy, so privacy must stay declared before
// it in the class: members are initialised in declaration order.
UiCameraPrivacyMaskForm::UiCameraPrivacyMaskForm(QWidget* parent)
    : UiCameraRegionTabWidget(parent), form_(new Ui::UiCameraPrivacyMaskForm),
      privacy(std::make_unique<IfCameraIpCamAdvPrivacyMask>()), privacySetting(privacy->record()) {
    form_->setupUi(this);
    connectKeyboardButton(form_->keyboardButton);
    connectApplyButtons(form_->applyButton, form_->cancelButton);
    setRegionChecks({form_->region1Check, form_->region2Check, form_->region3Check});
}

UiCameraPrivacyMaskForm::~UiCameraPrivacyMaskForm() {
    delete form_;
}

void UiCameraPrivacyMaskForm::refresh() {
    IfCameraIpCamAdvCapability* advanced = advancedCapability();
    privacyCapability = advanced != nullptr ? advanced->privacyMaskRecord() : nullptr;
    if (privacyCapability == nullptr) {
        setEnabled(false);
        setModified(false);
        return;
    }
    advanced->readPrivacyMask();
    // Without a usable range the record is neither read nor shown.
    if (takeVisualRange(VisualRangeRule::of(*privacyCapability), privacyCapability->PrivacyMaskSupport,
                        privacyCapability->PrivacyMaskNum)) {
        readRecord();
        showRecord();
    }
    setModified(false);
}

// Clears the block first so that values from an earlier read cannot linger, then sets selector and
// count, which the read call receives with the record.
void UiCameraPrivacyMaskForm::readRecord() {
    *privacySetting = IpCamPrivacyMaskBlock{};
    privacySetting->selector = kPrivacySelector;
    privacySetting->maskCount = regionCount;
    privacy->getPrivacyMask(privacySetting, cameraNumber());
}

void UiCameraPrivacyMaskForm::showRecord() {
    for (int index = 0; index < kRegionSlots; ++index) {
        const IpCamPrivacyMask& mask = privacySetting->masks[index];
        showEntry(index, mask.maskOn, mask.area);
    }
}

void UiCameraPrivacyMaskForm::onApplyButtonClicked() {
    for (int index = 0; index < kRegionSlots; ++index) {
        IpCamPrivacyMask& mask = privacySetting->masks[index];
        mask.maskOn = collectEntry(index, mask.area);
    }
    // A refused request keeps the modified mark, so the operator can apply again.
    if (cautionUnlessApplied(privacy->setPrivacyMask(privacySetting, cameraNumber()), this)) {
        setModified(false);
    }
}

void UiCameraPrivacyMaskForm::onCancelButtonClicked() {
    hideOverlays();
    showRecord();
    setModified(false);
}

void UiCameraPrivacyMaskForm::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        form_->retranslateUi(this);
    }
    QWidget::changeEvent(event);
}
