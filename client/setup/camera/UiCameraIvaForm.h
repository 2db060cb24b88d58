#pragma once

#include "setup/camera/UiCameraStandInTabForm.h"

// The tab form of the advanced camera's video analytics (tab 9); a stand-in until its page is built.
class UiCameraIvaForm : public UiCameraStandInTabForm {
public:
    using UiCameraStandInTabForm::UiCameraStandInTabForm;
};
