/*
 * Runs a camera's motorized lens from a settings tab, sending each command as soon as its button
 * is used. refresh() must come first: it finds the capability and the visual range, without which
 * send() does nothing. The focus point travels between the preview scene and one shared record,
 * scaled from visual-range units to scene units and back. That same record carries the action code
 * of every command, so the last focus point read or taken goes along with it.
 */
#include "setup/camera/UiCameraMfzForm.h"

#include <QEvent>
#include <QtDebug>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

#include "interface/setup/camera/IfCameraIpCamAdvCapability.h"
#include "interface/setup/camera/IfCameraIpCamAdvRoi.h"
#include "setup/camera/UiCameraPreviewScene.h"
#include "ui_UiCameraMfzForm.h"

namespace {

constexpr int kMfzRegionCapacity = static_cast<int>(std::size(IpCamRoiBlock{}.regions));
constexpr int kActionSent = 1;
// The first region's slots that give the visual range.
enum MfzAreaSlot { MfzLeft = 1, MfzTop, MfzWidth, MfzHeight };

// The comparison stops at the field's size, so a text that fills the array without a terminator is
// not read past its end. The match is exact and case-sensitive.
bool fixedVisualRange(const AdvMfzCapability& mfz) {
    return std::strncmp(mfz.VisualRangeMode, "Fixed", sizeof mfz.VisualRangeMode) == 0;
}

// Rounds to the nearest integer with halves going up, also below zero: 2.5 gives 3 and -2.5 gives
// -2. The denominator must not be 0.
int roundedScale(double value, double numerator, double denominator) {
    return static_cast<int>(std::floor(value * numerator / denominator + 0.5));
}

} // namespace

UiCameraMfzForm::UiCameraMfzForm(QWidget* parent)
    : UiCameraBaseTabWidget(parent), form_(new Ui::UiCameraMfzForm), record(mfz.record()) {
    form_->setupUi(this);
}

UiCameraMfzForm::~UiCameraMfzForm() {
    delete form_;
}

// There are never unapplied edits, because the buttons act at once.
bool UiCameraMfzForm::isModified() {
    return false;
}

void UiCameraMfzForm::refresh() {
    // The cast gives null for another kind of reader, which leaves the tab disabled.
    advanced = dynamic_cast<IfCameraIpCamAdvCapability*>(capability);
    mfzCapability = nullptr;
    if (advanced != nullptr) {
        mfzCapability = advanced->mfzRecord();
        advanced->readMfz();
    }
    // Clearing the range keeps lensUsable() false if setup is skipped, so a range from an earlier
    // refresh cannot be used.
    rangeWidth = 0;
    rangeHeight = 0;
    setEnabled(mfzCapability != nullptr && mfzCapability->MFZAbility != 0);
    if (isEnabled()) {
        setUpVisualRange();
        // Both conversions divide by the range.
        setEnabled(lensUsable());
    }
    if (isEnabled()) {
        readFocusPoint();
        showFocusPoint();
    }
    setModified(false);
}

void UiCameraMfzForm::setUpVisualRange() {
    IfCameraIpCamAdvRoi roi;
    IpCamRoiBlock* regions = roi.record();
    *regions = IpCamRoiBlock{};
    regions->selector = 1;
    // The count is kept within the regions array; a negative stream number becomes 0.
    regions->regionCount = std::clamp(advanced->getStreamNumber(), 0, kMfzRegionCapacity);
    roi.getRoi(regions, cameraNumber());
    const IpCamRoiRegion& first = regions->regions[0];
    // In fixed mode the size comes from the capability by video standard, otherwise from the first
    // region. The origin comes from the first region in both cases.
    if (fixedVisualRange(*mfzCapability)) {
        const bool pal = regions->videoStandard != 0;
        rangeWidth = pal ? mfzCapability->PAL_VisualRangeWidth : mfzCapability->NTSC_VisualRangeWidth;
        rangeHeight = pal ? mfzCapability->PAL_VisualRangeHeight : mfzCapability->NTSC_VisualRangeHeight;
    } else {
        rangeWidth = first.area[MfzWidth].low;
        rangeHeight = first.area[MfzHeight].low;
    }
    origin = QPoint(first.area[MfzLeft].low, first.area[MfzTop].low);
}

bool UiCameraMfzForm::lensUsable() const {
    return mfzCapability != nullptr && mfzCapability->MFZAbility != 0 && rangeWidth != 0 && rangeHeight != 0;
}

void UiCameraMfzForm::readFocusPoint() {
    *record = IpCamFocusZoomBlock{};
    record->selector = 1;
    mfz.getMfz(record, cameraNumber());
}

// With origin 0, a range width of 1920 and a scene width of 640, a focus x of 960 is shown at 320;
// takeFocusPoint() turns 320 back into 960.
void UiCameraMfzForm::showFocusPoint() {
    if (scene == nullptr) {
        return;
    }
    const double sceneWidth = scene->sceneRect().width();
    const double sceneHeight = scene->sceneRect().height();
    const int y = roundedScale(record->focusPointY - origin.y(), sceneHeight, rangeHeight);
    const int x = roundedScale(record->focusPointX - origin.x(), sceneWidth, rangeWidth);
    scene->setRegionPoint(kFocusRegion, QPoint(x, y));
    scene->setRegionEnable(kFocusRegion, true);
}

void UiCameraMfzForm::takeFocusPoint() {
    if (scene == nullptr) {
        return;
    }
    const QPoint point = scene->getRegionPoint(kFocusRegion);
    const double sceneWidth = scene->sceneRect().width();
    const double sceneHeight = scene->sceneRect().height();
    record->focusPointX = roundedScale(point.x(), rangeWidth, sceneWidth) + origin.x();
    record->focusPointY = roundedScale(point.y(), rangeHeight, sceneHeight) + origin.y();
}

void UiCameraMfzForm::send(LensAction action) {
    if (!lensUsable()) {
        return;
    }
    record->selector = 1;
    record->actionCode = action;
    const int result = mfz.setMfz(record, cameraNumber());
    // Only a failed stop is logged; the results of other actions are dropped.
    if (result != kActionSent && (action == StopZoomIn || action == StopZoomOut)) {
        qWarning("lens stop %d of camera %d failed: %d", action, cameraNumber(), result);
    }
}

void UiCameraMfzForm::on_autoFocusButton_clicked() {
    if (!lensUsable()) {
        return;
    }
    // The marker's position must be in the record before FocusPoint is sent, and the point goes
    // out before focusing starts.
    takeFocusPoint();
    send(FocusPoint);
    send(AutoFocus);
}

void UiCameraMfzForm::on_focusNearButton_clicked() {
    send(FocusNear);
}

void UiCameraMfzForm::on_focusFarButton_clicked() {
    send(FocusFar);
}

void UiCameraMfzForm::on_stepZoominButton_clicked() {
    send(StepZoomIn);
}

void UiCameraMfzForm::on_stepZoomoutButton_clicked() {
    send(StepZoomOut);
}

void UiCameraMfzForm::on_resetButton_clicked() {
    send(ResetLens);
}

// Pressing starts the zoom and releasing sends the matching stop.
void UiCameraMfzForm::on_continuousZoominButton_pressed() {
    send(StartZoomIn);
}

void UiCameraMfzForm::on_continuousZoominButton_released() {
    send(StopZoomIn);
}

void UiCameraMfzForm::on_continuousZoomoutButton_pressed() {
    send(StartZoomOut);
}

void UiCameraMfzForm::on_continuousZoomoutButton_released() {
    send(StopZoomOut);
}

void UiCameraMfzForm::onApplyButtonClicked() {}

void UiCameraMfzForm::onCancelButtonClicked() {}

void UiCameraMfzForm::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        form_->retranslateUi(this);
    }
    QWidget::changeEvent(event);
}
