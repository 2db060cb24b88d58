#pragma once

#include "setup/camera/UiCameraStandInTabForm.h"

// The tab form of the camera's motion detection (tab 8); a stand-in until its page is built.
class UiCameraMotionDetectionForm : public UiCameraStandInTabForm {
public:
    using UiCameraStandInTabForm::UiCameraStandInTabForm;
};
