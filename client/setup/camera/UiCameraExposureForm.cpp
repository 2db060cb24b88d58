/*
 * Moves one camera's exposure settings between its record and the form's buttons and sliders. A
 * refresh reads the record, then the capability that gives the sliders their ranges and texts, and
 * shows the values last. The chosen area decides whether manual exposure can be picked and whether
 * region 1 of the preview is shown. Apply writes the controls back into that same record, which
 * the request object hands out, and sends it; cancel shows the held record again without a
 * request.
 */
#include "setup/camera/UiCameraExposureForm.h"

#include <QButtonGroup>
#include <QEvent>
#include <QLineEdit>
#include <QSlider>
#include <QSpinBox>

#include <algorithm>

#include "core/FixedTextField.h"
#include "interface/setup/camera/IfCameraIpCamAdvCapability.h"
#include "interface/setup/camera/NumberSlotField.h"
#include "setup/CautionUnlessApplied.h"
#include "setup/UiSetupSliderEditForm.h"
#include "setup/UiSetupSliderEditForm2.h"
#include "setup/camera/UiCameraPreviewScene.h"
#include "ui_UiCameraExposureForm.h"
#include "widgets/CapabilityControls.h"

namespace {

// The region switched on, filled and read back must be the same one, so each scene call here uses
// this number.
constexpr int kExposureRegion = 1;
constexpr int kExposureEditWidth = 80;

// The values double as button ids and as the record's own numbers: apply stores checkedId()
// unchanged, so they can't be renumbered.
enum ExposureArea { EntireScreenArea = 1, CustomisedArea = 2, BacklightCompensationArea = 3 };
enum ExposureMode { AutomaticExposure = 1, ManualExposure = 2 };
// The customised rectangle's slots in the record.
enum ExposureAreaSlot { AreaLeft = 1, AreaTop, AreaWidth, AreaHeight };

// The text of the list's entry at that position (from 1); empty outside the list.
QString exposureEntryText(const CapabilityListItem& item, int position) {
    const CapabilityListValue& list = item.listValue;
    // The count comes from the capability and is capped at the number of slots before it bounds
    // the index. Position 1 reads entries[0]; with two entries, position 3 gives an empty text.
    const int count = std::min<int>(list.count, KYVCST_LIST_SLOTS);
    if (list.entries == nullptr || position < 1 || position > count) {
        return {};
    }
    return FixedTextField::read(list.entries[position - 1]);
}

} // namespace

// `record` is taken from `exposure`, so the header must keep declaring `exposure` first: members
// are initialised in declaration order.
UiCameraExposureForm::UiCameraExposureForm(QWidget* parent)
    : UiCameraBaseTabWidget(parent), form_(new Ui::UiCameraExposureForm),
      exposure(std::make_unique<IfCameraIpCamAdvExposure>()), record(exposure->record()) {
    // setupUi also connects the on_..._clicked slots by widget name; renaming a button or its slot
    // cuts that link without a compile error.
    form_->setupUi(this);
    // Without explicit ids the group would hand out negative ones, and apply would store those in
    // the record.
    form_->exposureModeGroup->setId(form_->ModeAutoButton, AutomaticExposure);
    form_->exposureModeGroup->setId(form_->ModeManualButton, ManualExposure);
    form_->exposureAreaGroup->setId(form_->EntireScreenButton, EntireScreenArea);
    form_->exposureAreaGroup->setId(form_->CustomizetButton, CustomisedArea);
    form_->exposureAreaGroup->setId(form_->BacklightCompensationButton, BacklightCompensationArea);
    for (QWidget* field : {static_cast<QWidget*>(form_->ExposureLevelwidget->getEditWidget()),
                           static_cast<QWidget*>(form_->MaxShutlerwidget->getEditWidget()),
                           static_cast<QWidget*>(form_->GainControlwidget->getEditWidget())}) {
        field->setFixedWidth(kExposureEditWidth);
    }
    connectKeyboardButton(form_->keyboardButton);
    connectApplyButtons(form_->applyButton, form_->cancelButton);
    // idClicked comes from the operator's clicks and not from setChecked, so showing a record
    // doesn't mark the form through the buttons.
    for (QButtonGroup* group : {form_->exposureModeGroup, form_->exposureAreaGroup}) {
        connect(group, &QButtonGroup::idClicked, this, &UiCameraExposureForm::onContentModified);
    }
    for (UiSetupSliderEditForm2* editor : {form_->ExposureLevelwidget, form_->MaxShutlerwidget}) {
        connect(editor, &UiSetupSliderEditForm2::valueChanged, this,
                &UiCameraExposureForm::onContentModified);
    }
    connect(form_->GainControlwidget, &UiSetupSliderEditForm::valueChanged, this,
            &UiCameraExposureForm::onContentModified);
    connect(form_->ExposureLevelwidget, &UiSetupSliderEditForm2::valueChanged, this,
            &UiCameraExposureForm::onExposureSliderMoved);
    connect(form_->MaxShutlerwidget, &UiSetupSliderEditForm2::valueChanged, this,
            &UiCameraExposureForm::onShutterSliderMoved);
}

UiCameraExposureForm::~UiCameraExposureForm() {
    // Frees only the holder of the widget pointers; the widgets are children of this form and go
    // with it.
    delete form_;
}

// The record is blanked first, so nothing of the camera shown before stays in a field that the
// request leaves alone. A blank record shows as the entire screen with automatic exposure.
void UiCameraExposureForm::refresh() {
    *record = IpCamExposureBlock{};
    record->selector = 1;
    exposure->getExposure(record, cameraNumber());
    // The cast gives null for a missing capability as well as for one of another kind, so one test
    // covers both.
    if (auto* advanced = dynamic_cast<IfCameraIpCamAdvCapability*>(capability)) {
        capabilityBlock =
            exposure->readCapability(IfCameraIpCamAdvExposure::kAdvancedKind, advanced->getFilePath());
    }
    // Ranges come before values, because a slider cuts a value to the range it has at that moment.
    // The mark is cleared last, since filling the editors can set it.
    applyCapability();
    showRecord();
    setModified(false);
}

void UiCameraExposureForm::applyCapability() {
    if (capabilityBlock != nullptr) {
        // Positions count from 1 as in exposureEntryText: a list of five texts gives the range 1
        // to 5.
        form_->ExposureLevelwidget->setRange(1, capabilityBlock->ExposureLevel.listValue.count);
        form_->MaxShutlerwidget->setRange(1, capabilityBlock->Flicker1_MaxShutter.listValue.count);
        applyCapabilityToSpinBox(form_->GainControlwidget, &capabilityBlock->GainControl);
    }
    if (auto* advanced = dynamic_cast<IfCameraIpCamAdvCapability*>(capability)) {
        advanced->readExposure();
        const bool offered = advanced->exposureRecord()->ExposureAbility != 0;
        form_->ExposureArea_Box->setEnabled(offered);
        form_->Exposure_Box->setEnabled(offered);
    }
}

// The area is shown before the mode because its handler may move the choice to automatic; the
// record's mode is then set over that. setChecked emits no clicked signal, which is why the
// handlers are called directly.
void UiCameraExposureForm::showRecord() {
    if (record->exposureArea == CustomisedArea) {
        form_->CustomizetButton->setChecked(true);
        on_CustomizetButton_clicked();
    } else if (record->exposureArea == BacklightCompensationArea) {
        form_->BacklightCompensationButton->setChecked(true);
        on_BacklightCompensationButton_clicked();
    } else {
        form_->EntireScreenButton->setChecked(true);
        on_EntireScreenButton_clicked();
    }
    // A mode other than 2 counts as automatic, the blank record's 0 included.
    const bool automatic = record->exposureMode != ManualExposure;
    (automatic ? form_->ModeAutoButton : form_->ModeManualButton)->setChecked(true);
    showMode(automatic);
    form_->ExposureLevelwidget->setValue(record->exposureLevel);
    form_->MaxShutlerwidget->setValue(record->maximumShutter);
    form_->GainControlwidget->getSlider()->setValue(record->gainControl);
}

// Switches the editors on or off and leaves their values, so apply sends level, shutter and gain
// in either mode.
void UiCameraExposureForm::showMode(bool automatic) {
    form_->ExposureLevelwidget->setEnabled(automatic);
    form_->MaxShutlerwidget->setEnabled(!automatic);
    form_->GainControlwidget->setEnabled(!automatic);
}

// Replaces the position with the camera's own text for it: position 3 shows the third entry.
// Without a capability the text is empty.
void UiCameraExposureForm::onExposureSliderMoved(int position) {
    const QString text =
        capabilityBlock != nullptr ? exposureEntryText(capabilityBlock->ExposureLevel, position) : QString();
    form_->ExposureLevelwidget->setText(text);
}

void UiCameraExposureForm::onShutterSliderMoved(int position) {
    const QString text = capabilityBlock != nullptr
                             ? exposureEntryText(capabilityBlock->Flicker1_MaxShutter, position)
                             : QString();
    form_->MaxShutlerwidget->setText(text);
}

void UiCameraExposureForm::on_ModeAutoButton_clicked() {
    showMode(true);
}

void UiCameraExposureForm::on_ModeManualButton_clicked() {
    showMode(false);
}

// Disabling a checked button leaves it checked, so the choice must be moved to automatic as well.
// showMode follows by hand because setChecked doesn't trigger the click slot.
void UiCameraExposureForm::leaveManualMode() {
    form_->ModeManualButton->setEnabled(false);
    if (form_->ModeManualButton->isChecked()) {
        form_->ModeAutoButton->setChecked(true);
        showMode(true);
    }
}

void UiCameraExposureForm::hideCustomArea() {
    if (scene != nullptr) {
        scene->setRegionEnable(kExposureRegion, false);
    }
    emit showImage(false);
}

void UiCameraExposureForm::on_EntireScreenButton_clicked() {
    // Takes back what leaveManualMode disabled, but leaves the chosen mode as it is.
    form_->ModeManualButton->setEnabled(true);
    hideCustomArea();
}

void UiCameraExposureForm::on_BacklightCompensationButton_clicked() {
    leaveManualMode();
    hideCustomArea();
}

void UiCameraExposureForm::on_CustomizetButton_clicked() {
    emit showImage(true);
    leaveManualMode();
    // Without the picture's record there is no size to scale the rectangle by, so the region isn't
    // touched.
    if (regionImageData == nullptr) {
        return;
    }
    const QRect area = customAreaOf(*regionImageData);
    if (scene != nullptr) {
        scene->setRegionEnable(kExposureRegion, true);
    }
    setRegionRect(kExposureRegion, area.left(), area.top(), area.right(), area.bottom(),
                  regionImageData->visualWidth, regionImageData->visualHeight);
}

// QRect's right and bottom are inclusive, hence the - 1: left 10 and width 100 give right 109.
QRect UiCameraExposureForm::customAreaOf(const RegionImageRecord& image) const {
    const int64_t width = NumberSlotField::read(record->customArea[AreaWidth]);
    const int64_t height = NumberSlotField::read(record->customArea[AreaHeight]);
    const bool stored = width != 0 && height != 0;
    // With no picture size a quarter can't be worked out, so the stored numbers are used even when
    // they are zero.
    if (image.visualWidth == 0 || image.visualHeight == 0 || stored) {
        const int64_t left = NumberSlotField::read(record->customArea[AreaLeft]);
        const int64_t top = NumberSlotField::read(record->customArea[AreaTop]);
        return QRect(QPoint(NumberSlotField::coordinate(left), NumberSlotField::coordinate(top)),
                     QPoint(NumberSlotField::coordinate(left + width - 1),
                            NumberSlotField::coordinate(top + height - 1)));
    }
    // A quarter of each side, from the top left corner: a 640 x 480 picture gives (0,0) to
    // (159,119).
    return QRect(QPoint(0, 0), QPoint(image.visualWidth / 4 - 1, image.visualHeight / 4 - 1));
}

void UiCameraExposureForm::onApplyButtonClicked() {
    record->exposureArea = form_->exposureAreaGroup->checkedId();
    record->exposureMode = form_->exposureModeGroup->checkedId();
    record->exposureLevel = form_->ExposureLevelwidget->getSlider()->value();
    record->maximumShutter = form_->MaxShutlerwidget->getSlider()->value();
    record->gainControl = form_->GainControlwidget->getSlider()->value();
    // Another area leaves the record's rectangle alone, so it is still there when the operator
    // returns to the customised one.
    if (record->exposureArea == CustomisedArea && regionImageData != nullptr) {
        collectCustomArea(*regionImageData);
    }
    if (cautionUnlessApplied(exposure->setExposure(record, cameraNumber()), this)) {
        setModified(false);
    }
}

// Back to the camera's picture with its own rule: truncated toward zero, unlike the base's rounding.
void UiCameraExposureForm::collectCustomArea(const RegionImageRecord& image) {
    if (scene == nullptr) {
        return;
    }
    // With a scene 352 wide and a picture 640 wide, a left edge of 7 becomes 12.7 and is stored as
    // 12. The + 1 in width and height counts the inclusive last pixel.
    const QRect region = scene->getRegionRect(kExposureRegion);
    const double sceneWidth = scene->sceneRect().width();
    const double sceneHeight = scene->sceneRect().height();
    const double width = image.visualWidth;
    const double height = image.visualHeight;
    NumberSlotField::write(record->customArea[AreaLeft],
                           static_cast<int64_t>(region.left() * width / sceneWidth));
    NumberSlotField::write(record->customArea[AreaTop],
                           static_cast<int64_t>(region.top() * height / sceneHeight));
    NumberSlotField::write(record->customArea[AreaWidth],
                           static_cast<int64_t>((region.right() - region.left() + 1) * width / sceneWidth));
    NumberSlotField::write(record->customArea[AreaHeight],
                           static_cast<int64_t>((region.bottom() - region.top() + 1) * height / sceneHeight));
}

void UiCameraExposureForm::onCancelButtonClicked() {
    showRecord();
    setModified(false);
}

void UiCameraExposureForm::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        form_->retranslateUi(this);
    }
    QWidget::changeEvent(event);
}
