#pragma once

#include <QRect>

#include <memory>

#include "QuorSetting.h"
#include "interface/setup/camera/IfCameraIpCamAdvExposure.h"
#include "setup/camera/UiCameraBaseTabWidget.h"

namespace Ui {
class UiCameraExposureForm;
}

// The exposure tab of an advanced IP camera: automatic or manual exposure with level, maximum shutter and
// gain, and the area the camera measures: the entire picture, a rectangle the operator draws on region 1 of
// the preview over the camera's still picture, or backlight compensation. Level and shutter are positions
// (from 1) in the capability's lists; only the automatic mode takes a level and only the manual one a shutter
// and gain, and a measured rectangle or backlight compensation leave manual exposure out. GUI thread.
class UiCameraExposureForm : public UiCameraBaseTabWidget {
    Q_OBJECT

public:
    explicit UiCameraExposureForm(QWidget* parent);
    ~UiCameraExposureForm() override;
    UiCameraExposureForm(const UiCameraExposureForm&) = delete;
    UiCameraExposureForm& operator=(const UiCameraExposureForm&) = delete;

    void refresh() override;

public slots:
    void onApplyButtonClicked() override;
    void onCancelButtonClicked() override;
    // Show the text of the level's or the shutter's list entry at that position (from 1).
    void onExposureSliderMoved(int position);
    void onShutterSliderMoved(int position);
    void on_EntireScreenButton_clicked();
    void on_CustomizetButton_clicked();
    void on_BacklightCompensationButton_clicked();
    void on_ModeAutoButton_clicked();
    void on_ModeManualButton_clicked();

protected:
    void changeEvent(QEvent* event) override;

private:
    void applyCapability();
    void showRecord();
    void showMode(bool automatic);
    // Manual exposure is not offered: an automatic mode is chosen when manual was.
    void leaveManualMode();
    void hideCustomArea();
    // The stored rectangle (left, top, right, bottom), or a quarter of the picture when none is stored.
    QRect customAreaOf(const RegionImageRecord& image) const;
    void collectCustomArea(const RegionImageRecord& image);

    Ui::UiCameraExposureForm* form_ = nullptr;
    // Holds a whole capability reader: kept on the heap.
    std::unique_ptr<IfCameraIpCamAdvExposure> exposure;
    IpCamExposureBlock* record = nullptr;
    IfCameraIpCamAdvExposure::CapabilityBlock* capabilityBlock = nullptr;
};
