#pragma once

#include <array>
#include <memory>

#include "QuorCapability.h"
#include "interface/setup/camera/IfCameraIpCamAdvMotionDetection.h"
#include "setup/camera/UiCameraRegionTabWidget.h"

namespace Ui {
class UiCameraMotionDetectionForm;
}

class QProgressBar;
class QTimer;
class UiSetupSliderEditForm;

// The motion detection tab of an advanced IP camera (tab 8): up to three windows of the picture, each
// switched on by its box, with its sensitivity and percentage (counted from the slider's minimum) and placed
// on overlays 1 to 3 of the preview. While the tab shows a camera that is not analog, fetchTimer asks the
// camera every 10 s for the windows again and shows their motion levels in the three bars; the ask replaces
// the record that Cancel shows. A slider that the capability disables keeps the value read for its field.
// Disabled, and not polling, for any other reader, a camera without motion detection or without a visual
// range. GUI thread.
class UiCameraMotionDetectionForm : public UiCameraRegionTabWidget {
    Q_OBJECT

public:
    static constexpr int kFetchInterval = 10000;

    explicit UiCameraMotionDetectionForm(QWidget* parent);
    ~UiCameraMotionDetectionForm() override;
    UiCameraMotionDetectionForm(const UiCameraMotionDetectionForm&) = delete;
    UiCameraMotionDetectionForm& operator=(const UiCameraMotionDetectionForm&) = delete;

    void refresh() override;
    // Stops the polling.
    void deactivate() override;

public slots:
    void onApplyButtonClicked() override;
    // Shows the windows read last (by refresh or the last tick) over the capability's defaults.
    void onCancelButtonClicked() override;
    void onFetchTimerTimeout();

protected:
    void changeEvent(QEvent* event) override;

private:
    struct WindowControls {
        UiSetupSliderEditForm* sensitivity;
        UiSetupSliderEditForm* percentage;
        QProgressBar* monitor;
    };

    void readRecord();
    void applySliderRanges();
    void showRecord();
    void showLevels();
    void showLevel(QProgressBar* bar, int32_t level);
    void startPolling();

    Ui::UiCameraMotionDetectionForm* form_ = nullptr;
    std::array<WindowControls, kRegionSlots> windows{};
    std::unique_ptr<IfCameraIpCamAdvMotionDetection> motion;
    IpCamMotionDetectionBlock* motionSetting = nullptr;
    AdvMotionDetectionCapability* motionCapability = nullptr;
    QTimer* fetchTimer = nullptr;
};
