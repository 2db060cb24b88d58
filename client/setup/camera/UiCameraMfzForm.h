#pragma once

#include <QPoint>

#include "QuorCapability.h"
#include "QuorSetting.h"
#include "interface/setup/camera/IfCameraIpCamAdvMfz.h"
#include "setup/camera/UiCameraBaseTabWidget.h"

class IfCameraIpCamAdvCapability;

namespace Ui {
class UiCameraMfzForm;
}

// The motorised focus and zoom tab of an advanced IP camera: every button acts on the lens at once (focus
// near and far, automatic focus on the focus point 9 that the operator places on the preview, zoom by steps
// or while a button is held, reset); nothing to apply or cancel. The focus point moves between the scene and
// the camera's coordinates through the visual range: the capability's NTSC or PAL size when its mode is
// "Fixed", else the size of the camera's first region of interest, with that region's corner as origin. A
// camera without a motorised lens or without a visual range gets a disabled tab that sends nothing. Failed
// actions are not shown; a stop that fails is logged. GUI thread.
class UiCameraMfzForm : public UiCameraBaseTabWidget {
    Q_OBJECT

public:
    enum LensAction {
        ResetLens = 1000,
        AutoFocus = 1001,
        FocusNear = 1002,
        FocusFar = 1003,
        FocusPoint = 1004,
        StepZoomIn = 1005,
        StepZoomOut = 1006,
        StartZoomIn = 1007,
        StopZoomIn = IfCameraIpCamAdvMfz::kStopZoomIn,
        StartZoomOut = 1009,
        StopZoomOut = IfCameraIpCamAdvMfz::kStopZoomOut
    };
    static constexpr int kFocusRegion = 9;

    explicit UiCameraMfzForm(QWidget* parent);
    ~UiCameraMfzForm() override;
    UiCameraMfzForm(const UiCameraMfzForm&) = delete;
    UiCameraMfzForm& operator=(const UiCameraMfzForm&) = delete;

    bool isModified() override;
    void refresh() override;

public slots:
    void onApplyButtonClicked() override;
    void onCancelButtonClicked() override;
    void on_autoFocusButton_clicked();
    void on_focusNearButton_clicked();
    void on_focusFarButton_clicked();
    void on_stepZoominButton_clicked();
    void on_stepZoomoutButton_clicked();
    void on_resetButton_clicked();
    void on_continuousZoominButton_pressed();
    void on_continuousZoominButton_released();
    void on_continuousZoomoutButton_pressed();
    void on_continuousZoomoutButton_released();

protected:
    void changeEvent(QEvent* event) override;

private:
    void setUpVisualRange();
    void readFocusPoint();
    void showFocusPoint();
    void takeFocusPoint();
    // Sends the action with the record's focus point; nothing without a usable visual range.
    void send(LensAction action);
    bool lensUsable() const;

    Ui::UiCameraMfzForm* form_ = nullptr;
    IfCameraIpCamAdvCapability* advanced = nullptr;
    IfCameraIpCamAdvMfz mfz;
    IpCamFocusZoomBlock* record = nullptr;
    AdvMfzCapability* mfzCapability = nullptr;
    QPoint origin;
    int rangeWidth = 0;
    int rangeHeight = 0;
};
