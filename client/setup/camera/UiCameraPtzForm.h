#pragma once

#include "setup/camera/UiCameraStandInTabForm.h"

// The tab form of the camera's PTZ settings (tab 13); a stand-in until its page is built.
class UiCameraPtzForm : public UiCameraStandInTabForm {
public:
    using UiCameraStandInTabForm::UiCameraStandInTabForm;
};
