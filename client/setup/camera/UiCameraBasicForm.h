#pragma once

#include <array>
#include <memory>

#include "QuorCapability.h"
#include "interface/setup/camera/IfCameraIpCamAdvVideoAdjust.h"
#include "setup/camera/UiCameraBaseTabWidget.h"

class IfCameraIpCamCapability;
class IfCameraIpCamOnvifCapability;
class UiSetupSliderEditForm;

namespace Ui {
class UiCameraBasicForm;
}

// The camera tab of brightness, contrast, hue, saturation and sharpness: five slider editors whose ranges
// come from the camera's capability file (its standard adjustment items, or the ONVIF ones when the file
// says UseOnvif or the camera's protocol is "ONVIF"). An advanced camera (profile kind 1) keeps its levels
// in its own video adjustment record; the ONVIF, multi-stream and standard kinds in the IP-camera block of
// the camera's setting record, sent as the whole IP-camera group. Levels count from each editor's minimum;
// a disabled editor sends back what was read. Other kinds read and send nothing. GUI thread.
class UiCameraBasicForm : public UiCameraBaseTabWidget {
    Q_OBJECT

public:
    explicit UiCameraBasicForm(QWidget* parent);
    ~UiCameraBasicForm() override;
    UiCameraBasicForm(const UiCameraBasicForm&) = delete;
    UiCameraBasicForm& operator=(const UiCameraBasicForm&) = delete;

    void refresh() override;

public slots:
    void onApplyButtonClicked() override;
    void onCancelButtonClicked() override;

protected:
    void changeEvent(QEvent* event) override;

private:
    enum class Path { None, Advanced, Standard };
    static constexpr int kLevels = 5;

    Path path() const;
    // The five levels of the path's record, brightness first; null for none.
    std::array<int32_t*, kLevels> levels();
    void readLevels();
    const VideoAdjustCapability* readAdjustItems();
    int sendLevels();

    Ui::UiCameraBasicForm* form_ = nullptr;
    std::array<UiSetupSliderEditForm*, kLevels> editors{};
    IfCameraIpCamAdvVideoAdjust videoAdjust;
    CameraVideoAdjustBlock* adjustRecord = nullptr;
    std::unique_ptr<IfCameraIpCamCapability> standardReader;
    std::unique_ptr<IfCameraIpCamOnvifCapability> onvifReader;
};
