/*
 * Moves the motion windows between the camera, one shared record (motionSetting, handed out by
 * motion) and the controls. A refresh checks the capability, reads the record, sets slider ranges,
 * fills the controls and starts the timer, in that order, because the later steps rely on the
 * earlier ones. A timer tick reads the record again but repaints only the level bars, so edits in
 * progress stay on screen. Apply writes the controls into the same record and sends it, while
 * Cancel shows the record again without asking the camera.
 */
#include "setup/camera/UiCameraMotionDetectionForm.h"

#include <QEvent>
#include <QProgressBar>
#include <QTimer>

#include <algorithm>

#include "interface/setup/camera/IfCameraIpCamAdvCapability.h"
#include "interface/setup/camera/VisualRangeRule.h"
#include "setup/CautionUnlessApplied.h"
#include "setup/UiSetupSliderEditForm.h"
#include "ui_UiCameraMotionDetectionForm.h"
#include "widgets/CapabilityControls.h"

namespace {

constexpr int32_t kMotionSelector = 1;

// The image paths are relative, so Qt looks them up from the process's working directory.
const char* const kMonitorBarStyle =
    "QProgressBar:horizontal {border: 0px black;border-radius: 1px;background: "
    "url(./images/OutputVideoClip/progressbar-bottom.png);text-align: center;}QProgressBar::chunk:horizontal "
    "{background-image: url(./images/OutputVideoClip/progressbar-up.png);}";

} // namespace

// motionSetting points into the object held by motion, so motion has to stay declared before it in
// the class: members are initialised in declaration order.
UiCameraMotionDetectionForm::UiCameraMotionDetectionForm(QWidget* parent)
    : UiCameraRegionTabWidget(parent), form_(new Ui::UiCameraMotionDetectionForm),
      motion(std::make_unique<IfCameraIpCamAdvMotionDetection>()), motionSetting(motion->record()),
      fetchTimer(new QTimer(this)) {
    fetchTimer->setObjectName(QStringLiteral("fetchTimer"));
    form_->setupUi(this);
    // The position in this array is the region's index in the record and in the checks passed to
    // setRegionChecks; the three orders must agree, or a window's sliders would edit another
    // region.
    windows = {WindowControls{form_->sensitivity1SEWidget, form_->percentage1SEWidget, form_->monitorBar1},
               WindowControls{form_->sensitivity2SEWidget, form_->percentage2SEWidget, form_->monitorBar2},
               WindowControls{form_->sensitivity3SEWidget, form_->percentage3SEWidget, form_->monitorBar3}};
    connectKeyboardButton(form_->keyboardButton);
    connectApplyButtons(form_->applyButton, form_->cancelButton);
    setRegionChecks({form_->region1Check, form_->region2Check, form_->region3Check});
    for (const WindowControls& window : windows) {
        window.monitor->setStyleSheet(QString::fromLatin1(kMonitorBarStyle));
        for (UiSetupSliderEditForm* slider : {window.sensitivity, window.percentage}) {
            connect(slider, &UiSetupSliderEditForm::valueChanged, this,
                    &UiCameraMotionDetectionForm::onContentModified);
        }
    }
    connect(fetchTimer, &QTimer::timeout, this, &UiCameraMotionDetectionForm::onFetchTimerTimeout);
}

UiCameraMotionDetectionForm::~UiCameraMotionDetectionForm() {
    delete form_;
}

void UiCameraMotionDetectionForm::refresh() {
    IfCameraIpCamAdvCapability* advanced = advancedCapability();
    motionCapability = advanced != nullptr ? advanced->motionDetectionRecord() : nullptr;
    if (motionCapability != nullptr) {
        advanced->readMotionDetection();
    }
    // The null test comes first, so that the capability's fields are read only when there is a
    // capability.
    if (motionCapability == nullptr ||
        !takeVisualRange(VisualRangeRule::of(*motionCapability), motionCapability->MotionDetectionSupport,
                         motionCapability->MotionWindowNum)) {
        // Nothing to poll for a tab that shows nothing.
        fetchTimer->stop();
        setEnabled(false);
        setModified(false);
        return;
    }
    readRecord();
    applySliderRanges();
    showRecord();
    startPolling();
    setModified(false);
}

// Stopping also matters on the analog path: the timer may still run from the camera shown before.
// For other cameras the levels just read appear at once, and start() on a running timer restarts
// it, so the first tick comes a full 10 s after the refresh.
void UiCameraMotionDetectionForm::startPolling() {
    if (capability->analogModel) {
        fetchTimer->stop();
        for (const WindowControls& window : windows) {
            window.monitor->setValue(0);
        }
        return;
    }
    showLevels();
    fetchTimer->start(kFetchInterval);
}

// Only refresh starts the timer again, so a tab that comes back needs a refresh to show live
// levels.
void UiCameraMotionDetectionForm::deactivate() {
    fetchTimer->stop();
}

void UiCameraMotionDetectionForm::readRecord() {
    *motionSetting = IpCamMotionDetectionBlock{};
    // The request fields are set after the block is reset, which would otherwise wipe them. The
    // reset also keeps values of the previous read from surviving a read that fills nothing.
    motionSetting->selector = kMotionSelector;
    motionSetting->regionCount = regionCount;
    motion->getMotionDetection(motionSetting, cameraNumber());
}

// Cancel also calls this, and motionCapability is null before the first refresh and for a camera
// without the capability.
void UiCameraMotionDetectionForm::applySliderRanges() {
    if (motionCapability == nullptr) {
        return;
    }
    for (const WindowControls& window : windows) {
        applyCapabilityToSpinBox(window.sensitivity, &motionCapability->Sensitivity);
        applyCapabilityToSpinBox(window.percentage, &motionCapability->Percentage);
    }
}

void UiCameraMotionDetectionForm::showRecord() {
    for (int index = 0; index < kRegionSlots; ++index) {
        const IpCamMotionRegion& region = motionSetting->regions[index];
        showEntry(index, region.regionOn, region.area);
        // The sliders of a window that is off are not filled from the record; they keep what
        // applySliderRanges gave them, which is why that call comes first.
        if (region.regionOn != 0) {
            windows.at(static_cast<size_t>(index)).sensitivity->setValue(region.sensitivity);
            windows.at(static_cast<size_t>(index)).percentage->setValue(region.percentage);
        }
    }
}

void UiCameraMotionDetectionForm::showLevels() {
    for (int index = 0; index < kRegionSlots; ++index) {
        showLevel(windows.at(static_cast<size_t>(index)).monitor, motionSetting->regions[index].motionLevel);
    }
}

// A level beyond the bar's scale shows at its end, not as the level before.
void UiCameraMotionDetectionForm::showLevel(QProgressBar* bar, int32_t level) {
    // QProgressBar ignores a value outside its range, hence the clamp: on a bar from 0 to 100, a
    // level of 130 shows as 100.
    bar->setValue(std::clamp(level, bar->minimum(), bar->maximum()));
}

void UiCameraMotionDetectionForm::onFetchTimerTimeout() {
    readRecord();
    // If the polling was stopped by the time the read returns, the bars are left as they are.
    if (fetchTimer->isActive()) {
        showLevels();
    }
}

void UiCameraMotionDetectionForm::onApplyButtonClicked() {
    for (int index = 0; index < kRegionSlots; ++index) {
        IpCamMotionRegion& region = motionSetting->regions[index];
        const WindowControls& window = windows.at(static_cast<size_t>(index));
        region.regionOn = collectEntry(index, region.area);
        // isEnabledTo(this) looks at the slider and its parents below the tab, not at the tab's
        // own state. A slider disabled there leaves the record's value in place, so it is sent
        // back as read.
        if (window.sensitivity->isEnabledTo(this)) {
            region.sensitivity = window.sensitivity->getValue();
        }
        if (window.percentage->isEnabledTo(this)) {
            region.percentage = window.percentage->getValue();
        }
    }
    // The modified mark is cleared only after a successful set; otherwise the edits stay pending
    // and can be applied again.
    if (cautionUnlessApplied(motion->setMotionDetection(motionSetting, cameraNumber()), this)) {
        setModified(false);
    }
}

void UiCameraMotionDetectionForm::onCancelButtonClicked() {
    hideOverlays();
    applySliderRanges();
    showRecord();
    setModified(false);
}

void UiCameraMotionDetectionForm::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        form_->retranslateUi(this);
    }
    QWidget::changeEvent(event);
}
