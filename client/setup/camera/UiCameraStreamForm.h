#pragma once

#include "setup/camera/UiCameraStandInTabForm.h"

// The tab form of the camera's streams (tab 4); a stand-in until its page is built.
class UiCameraStreamForm : public UiCameraStandInTabForm {
public:
    using UiCameraStandInTabForm::UiCameraStandInTabForm;
};
