/*
 * Ties up to three on/off boxes to rectangles on the camera preview and converts between them and
 * the recorded areas. A derived tab registers its boxes, calls takeVisualRange to fix the picture
 * size and entry count, then moves entries out through showEntry and back through collectEntry.
 * Both directions scale by the size and count taken last, so the range has to be taken first.
 * Without a scene, switching an overlay does nothing.
 */
#include "setup/camera/UiCameraRegionTabWidget.h"

#include <QAbstractButton>
#include <QRect>

#include <algorithm>

#include "interface/setup/camera/IfCameraIpCamAdvCapability.h"
#include "interface/setup/camera/NumberSlotField.h"
#include "interface/setup/camera/VisualRangeRule.h"
#include "setup/camera/UiCameraPreviewScene.h"

namespace {

enum RegionAreaSlot { AreaNumber = 0, AreaLeft, AreaTop, AreaWidth, AreaHeight };

} // namespace

UiCameraRegionTabWidget::UiCameraRegionTabWidget(QWidget* parent) : UiCameraBaseTabWidget(parent) {}

IfCameraIpCamAdvCapability* UiCameraRegionTabWidget::advancedCapability() const {
    // A reader of another kind, or none at all, gives null, so callers have to test the result.
    return dynamic_cast<IfCameraIpCamAdvCapability*>(capability);
}

void UiCameraRegionTabWidget::setRegionChecks(const std::array<QAbstractButton*, kRegionSlots>& checks) {
    regionChecks = checks;
    for (QAbstractButton* check : checks) {
        // setChecked does not emit clicked, so ticking a box while a record is loaded does not
        // mark the tab modified by this route.
        connect(check, &QAbstractButton::clicked, this, &UiCameraRegionTabWidget::onContentModified);
    }
}

bool UiCameraRegionTabWidget::takeVisualRange(const VisualRangeRule& rule, int32_t support,
                                              int32_t regionNumber) {
    setEnabled(true);
    QSize range;
    if (capability != nullptr && capability->analogModel) {
        range = rule.analogRange();
    } else {
        // The picture is asked for before the range is worked out from regionImageData.
        emit showImage(true);
        range = rule.cameraRange(cameraNumber(), regionImageData);
    }
    const bool usable = support != 0 && !range.isEmpty();
    visualWidth = range.isEmpty() ? 0 : range.width();
    visualHeight = range.isEmpty() ? 0 : range.height();
    // The count limits which entries are drawn and collected: 5 becomes 3 and -1 becomes 0.
    regionCount = std::clamp<int32_t>(regionNumber, 0, kRegionSlots);
    setEnabled(usable);
    return usable;
}

void UiCameraRegionTabWidget::showEntry(int index, int32_t on, const Area& area) {
    regionChecks.at(static_cast<size_t>(index))->setChecked(on != 0);
    const int64_t number = NumberSlotField::read(area[AreaNumber]);
    if (on == 0 || index >= regionCount || number < 1 || number > regionCount) {
        return;
    }
    const int64_t left = NumberSlotField::read(area[AreaLeft]);
    const int64_t top = NumberSlotField::read(area[AreaTop]);
    // Right and bottom are inclusive: left 100 with width 50 ends at 149.
    const int64_t right = left + NumberSlotField::read(area[AreaWidth]) - 1;
    const int64_t bottom = top + NumberSlotField::read(area[AreaHeight]) - 1;
    setRegionRect(number, NumberSlotField::coordinate(left), NumberSlotField::coordinate(top), NumberSlotField::coordinate(right),
                  NumberSlotField::coordinate(bottom), visualWidth, visualHeight);
    showOverlay(number, true);
}

int32_t UiCameraRegionTabWidget::collectEntry(int index, Area& area) {
    // An entry past the count keeps its area untouched; only its on word is taken from the box.
    if (index < regionCount) {
        const int number = index + 1;
        const QRect rect = getRegionRectInImage(number, visualWidth, visualHeight);
        NumberSlotField::write(area[AreaNumber], number);
        NumberSlotField::write(area[AreaLeft], rect.left());
        NumberSlotField::write(area[AreaTop], rect.top());
        // Adding 1 undoes the inclusive edge, so 100 to 149 is stored as width 50 again.
        NumberSlotField::write(area[AreaWidth], rect.right() - rect.left() + 1);
        NumberSlotField::write(area[AreaHeight], rect.bottom() - rect.top() + 1);
    }
    return regionChecks.at(static_cast<size_t>(index))->isChecked() ? 1 : 0;
}

void UiCameraRegionTabWidget::hideOverlays() {
    if (scene != nullptr) {
        scene->resetRegions(true);
    }
}

void UiCameraRegionTabWidget::showOverlay(int number, bool shown) {
    if (scene != nullptr) {
        scene->setRegionEnable(number, shown);
    }
}

void UiCameraRegionTabWidget::on_region1Check_clicked(bool checked) {
    showOverlay(1, checked);
}

void UiCameraRegionTabWidget::on_region2Check_clicked(bool checked) {
    showOverlay(2, checked);
}

void UiCameraRegionTabWidget::on_region3Check_clicked(bool checked) {
    showOverlay(3, checked);
}
