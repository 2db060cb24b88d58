#pragma once

#include "setup/camera/UiCameraStandInTabForm.h"

// The tab form of the IP camera's sensors (tab 10); a stand-in until its page is built.
class UiCameraSensorForm : public UiCameraStandInTabForm {
public:
    using UiCameraStandInTabForm::UiCameraStandInTabForm;
};
