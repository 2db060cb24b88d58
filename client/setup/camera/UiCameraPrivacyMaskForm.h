#pragma once

#include <memory>

#include "QuorCapability.h"
#include "interface/setup/camera/IfCameraIpCamAdvPrivacyMask.h"
#include "setup/camera/UiCameraRegionTabWidget.h"

namespace Ui {
class UiCameraPrivacyMaskForm;
}

// The privacy mask tab of an advanced IP camera (tab 7): up to three rectangles of the picture that the
// camera blanks out, each switched on by its box and placed on overlays 1 to 3 of the preview. Apply numbers
// the masks 1 to the count and sends them in the camera's visual range; the masks beyond the three keep the
// camera's values. Disabled for any other reader, a camera without privacy masks or without a visual range.
// GUI thread.
class UiCameraPrivacyMaskForm : public UiCameraRegionTabWidget {
    Q_OBJECT

public:
    explicit UiCameraPrivacyMaskForm(QWidget* parent);
    ~UiCameraPrivacyMaskForm() override;
    UiCameraPrivacyMaskForm(const UiCameraPrivacyMaskForm&) = delete;
    UiCameraPrivacyMaskForm& operator=(const UiCameraPrivacyMaskForm&) = delete;

    void refresh() override;

public slots:
    void onApplyButtonClicked() override;
    // Shows the masks read last, without asking the camera.
    void onCancelButtonClicked() override;

protected:
    void changeEvent(QEvent* event) override;

private:
    void readRecord();
    void showRecord();

    Ui::UiCameraPrivacyMaskForm* form_ = nullptr;
    std::unique_ptr<IfCameraIpCamAdvPrivacyMask> privacy;
    IpCamPrivacyMaskBlock* privacySetting = nullptr;
    AdvPrivacyMaskCapability* privacyCapability = nullptr;
};
