#pragma once

#include "setup/camera/UiCameraStandInTabForm.h"

// The tab form of the camera's basic settings (tab 1); a stand-in until its page is built.
class UiCameraBasicForm : public UiCameraStandInTabForm {
public:
    using UiCameraStandInTabForm::UiCameraStandInTabForm;
};
