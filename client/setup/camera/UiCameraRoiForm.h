#pragma once

#include "setup/camera/UiCameraStandInTabForm.h"

// The tab form of the advanced camera's region of interest (tab 5); a stand-in until its page is built.
class UiCameraRoiForm : public UiCameraStandInTabForm {
public:
    using UiCameraStandInTabForm::UiCameraStandInTabForm;
};
