#pragma once

#include "setup/camera/UiCameraStandInTabForm.h"

// The tab form of the camera's information (tab 0); a stand-in until its page is built.
class UiCameraInformationForm : public UiCameraStandInTabForm {
public:
    using UiCameraStandInTabForm::UiCameraStandInTabForm;
};
