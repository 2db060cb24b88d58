#pragma once

#include "setup/camera/UiCameraStandInTabForm.h"

// The tab form of the advanced camera's exposure (tab 3); a stand-in until its page is built.
class UiCameraExposureForm : public UiCameraStandInTabForm {
public:
    using UiCameraStandInTabForm::UiCameraStandInTabForm;
};
