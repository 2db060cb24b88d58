#pragma once

#include "setup/camera/UiCameraStandInTabForm.h"

// The tab form of the advanced camera's motorised focus and zoom (tab 12); a stand-in until its page is built.
class UiCameraMfzForm : public UiCameraStandInTabForm {
public:
    using UiCameraStandInTabForm::UiCameraStandInTabForm;
};
