/*
 * Shows five picture levels in slider editors and sends them back by one of two routes. path picks
 * the route from the camera's profile kind, and levels turns it into pointers to the fields of the
 * matching record. refresh reads the record, sets the editors' ranges from the capability file and
 * then their values. Apply writes the editors through the same pointers and sends the record.
 */
#include "setup/camera/UiCameraBasicForm.h"

#include <QEvent>

#include "core/FixedTextField.h"
#include "interface/setup/camera/IfCameraIpCamBaseCapability.h"
#include "interface/setup/camera/IfCameraIpCamCapability.h"
#include "interface/setup/camera/IfCameraIpCamOnvifCapability.h"
#include "interface/setup/camera/IpCamModelProfile.h"
#include "interface/setup/common/IfCameraSetting.h"
#include "setup/CautionUnlessApplied.h"
#include "setup/UiSetupSliderEditForm.h"
#include "ui_UiCameraBasicForm.h"
#include "widgets/CapabilityControls.h"

// adjustRecord is taken from videoAdjust, so videoAdjust must stay declared before it in the
// class: members are initialised in declaration order.
UiCameraBasicForm::UiCameraBasicForm(QWidget* parent)
    : UiCameraBaseTabWidget(parent), form_(new Ui::UiCameraBasicForm),
      adjustRecord(videoAdjust.record()), standardReader(std::make_unique<IfCameraIpCamCapability>()),
      onvifReader(std::make_unique<IfCameraIpCamOnvifCapability>()) {
    form_->setupUi(this);
    form_->audioAdjGroupBox->hide();
    // The order brightness, contrast, hue, saturation, sharpness is shared with levels and with
    // the ranges in refresh; the three are matched by index alone, so change them together.
    editors = {form_->videoAdjBrightSEWidget, form_->videoAdjContrastSEWidget, form_->videoAdjHueSEWidget,
               form_->videoAdjSaturationSEWidget, form_->videoAdjSharpnessSEWidget};
    connectKeyboardButton(form_->keyboardButton);
    connectApplyButtons(form_->applyButton, form_->cancelButton);
    for (UiSetupSliderEditForm* editor : editors) {
        connect(editor, &UiSetupSliderEditForm::valueChanged, this, &UiCameraBasicForm::onContentModified);
    }
}

UiCameraBasicForm::~UiCameraBasicForm() {
    delete form_;
}

// Without a reader or a record there is no route. Callers rely on this: once path answers Advanced
// or Standard, cameraRecord is not null.
UiCameraBasicForm::Path UiCameraBasicForm::path() const {
    if (capability == nullptr || cameraRecord == nullptr) {
        return Path::None;
    }
    switch (capability->profileKind) {
    case IpCamModelProfile::kAdvanced:
        return Path::Advanced;
    case IpCamModelProfile::kOnvif:
    case IpCamModelProfile::kMultiStream:
    case IpCamModelProfile::kStandard:
        return Path::Standard;
    default:
        return Path::None;
    }
}

// The pointers lead into the live record, so a write through them changes what the next set sends.
// With no route, the empty braces give five null pointers, which callers must test.
std::array<int32_t*, UiCameraBasicForm::kLevels> UiCameraBasicForm::levels() {
    CameraVideoAdjustBlock* block = nullptr;
    if (path() == Path::Advanced) {
        block = adjustRecord;
    } else if (path() == Path::Standard) {
        block = &cameraRecord->ip.videoAdjust;
    }
    if (block == nullptr) {
        return {};
    }
    return {&block->brightness, &block->contrast, &block->hue, &block->saturation, &block->sharpness};
}

void UiCameraBasicForm::refresh() {
    readLevels();
    const VideoAdjustCapability* items = readAdjustItems();
    if (items != nullptr) {
        const std::array<const CapabilityNumberItem*, kLevels> ranges = {
            &items->Brightness, &items->Contrast, &items->Hue, &items->Saturation, &items->Sharpness};
        // Ranges go in before values because a level counts from its editor's minimum. Without
        // capability items the editors keep the ranges they had.
        for (int index = 0; index < kLevels; ++index) {
            applyCapabilityToSpinBox(editors.at(index), ranges.at(index));
        }
    }
    const std::array<int32_t*, kLevels> stored = levels();
    for (int index = 0; index < kLevels; ++index) {
        if (stored.at(index) != nullptr) {
            editors.at(index)->setValue(*stored.at(index));
        }
    }
    // Comes last, since valueChanged from an editor being filled would set the mark through
    // onContentModified.
    setModified(false);
}

void UiCameraBasicForm::readLevels() {
    if (path() == Path::Advanced) {
        videoAdjust.getVideoAdjust(adjustRecord, cameraNumber());
    } else if (path() == Path::Standard) {
        // Fills the whole IP-camera group of the record, not just the five levels, because
        // sendLevels later sends that group back as a whole.
        cameraSetting->getIpCamSettings(cameraRecord);
    }
}

// The standard items unless the file or the camera's protocol says ONVIF.
const VideoAdjustCapability* UiCameraBasicForm::readAdjustItems() {
    if (capability == nullptr) {
        return nullptr;
    }
    const QString path = capability->getFilePath();
    standardReader->setFilePath(path);
    // The standard items are read even for an ONVIF camera, because the UseOnvif flag is among
    // them.
    standardReader->readStandardCapability();
    const IpCamStandardCapability* standard = standardReader->getStandardCapability();
    // The comparison is exact and case-sensitive: "Onvif" does not match.
    const bool onvifProtocol = cameraRecord != nullptr &&
                               FixedTextField::read(cameraRecord->connection.protocolName) == QLatin1String("ONVIF");
    if (standard->setting.UseOnvif == 0 && !onvifProtocol) {
        return &standard->videoAdjust;
    }
    onvifReader->setFilePath(path);
    onvifReader->readVideoAdjust();
    return onvifReader->getVideoAdjust();
}

void UiCameraBasicForm::onApplyButtonClicked() {
    // A refused set leaves the mark, and with it Apply and Cancel, as they were, so the user can
    // try again.
    if (cautionUnlessApplied(sendLevels(), this)) {
        setModified(false);
    }
}

// The result of the set; 1 when the path sends nothing.
int UiCameraBasicForm::sendLevels() {
    const std::array<int32_t*, kLevels> stored = levels();
    for (int index = 0; index < kLevels; ++index) {
        // Asks whether the editor is disabled below this form and ignores the form's own state.
        // updateRegionImage can disable the whole form, and isEnabled would then be false for all
        // five editors and drop their values. A disabled editor leaves the level that was read.
        if (stored.at(index) != nullptr && editors.at(index)->isEnabledTo(this)) {
            *stored.at(index) = editors.at(index)->getValue();
        }
    }
    if (path() == Path::Advanced) {
        adjustRecord->selector = 1;
        return videoAdjust.setVideoAdjust(adjustRecord, cameraNumber());
    }
    if (path() == Path::Standard) {
        return cameraSetting->setIpCamSettings(cameraRecord);
    }
    return 1;
}

// Reads the levels again instead of reusing the record, because sendLevels writes the edits into
// the record before sending; after a refused set it no longer holds the earlier levels.
void UiCameraBasicForm::onCancelButtonClicked() {
    refresh();
    setModified(false);
}

void UiCameraBasicForm::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        form_->retranslateUi(this);
    }
    QWidget::changeEvent(event);
}
