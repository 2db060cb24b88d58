#pragma once

#include <array>
#include <cstdint>

#include "QuorSetting.h"
#include "setup/camera/UiCameraBaseTabWidget.h"

class IfCameraIpCamAdvCapability;
class QAbstractButton;
class VisualRangeRule;

// The base of the tabs whose entries are rectangles of the camera's picture drawn on overlays 1 to 3 of the
// preview (privacy masks, motion windows). An entry's area holds its number (slot 0, the overlay that draws
// it) and its left, top, width and height in the camera's visual range; numbers travel in the 64-bit slots
// and are written sign-extended. A check box per entry switches it on; clicking one shows or hides its
// overlay at once and marks the tab modified. The tab's count of entries is the capability's limited to 3.
// An entry numbered outside 1 to that count draws nothing: no other tab's overlay is moved. GUI thread.
class UiCameraRegionTabWidget : public UiCameraBaseTabWidget {
    Q_OBJECT

public:
    static constexpr int kRegionSlots = 3;
    static constexpr int kAreaSlots = 5;
    using Area = NumberSlot64[kAreaSlots];

public slots:
    void on_region1Check_clicked(bool checked);
    void on_region2Check_clicked(bool checked);
    void on_region3Check_clicked(bool checked);

protected:
    explicit UiCameraRegionTabWidget(QWidget* parent);

    // The current reader when it is the advanced one, else null.
    IfCameraIpCamAdvCapability* advancedCapability() const;
    // The entries' check boxes, which then mark the tab modified.
    void setRegionChecks(const std::array<QAbstractButton*, kRegionSlots>& checks);
    // Enables the tab exactly when the feature is offered (support not 0) and the rule gives a range, and
    // takes the range and the count; the picture is asked for (showImage) unless the model is analog.
    bool takeVisualRange(const VisualRangeRule& rule, int32_t support, int32_t regionNumber);
    // Entry `index` (0 to 2) of a record: its box checked when `on` is not 0; when it is on, numbered for one
    // of this tab's overlays and within the count, its rectangle drawn and shown.
    void showEntry(int index, int32_t on, const Area& area);
    // The on word of entry `index` from its box; within the count, its area from overlay index + 1.
    int32_t collectEntry(int index, Area& area);
    // Every overlay back where it starts, hidden.
    void hideOverlays();

    int32_t regionCount = 0;
    int32_t visualWidth = 0;
    int32_t visualHeight = 0;

private:
    void showOverlay(int number, bool shown);

    std::array<QAbstractButton*, kRegionSlots> regionChecks{};
};
