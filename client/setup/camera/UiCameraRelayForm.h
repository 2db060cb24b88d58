#pragma once

#include "setup/camera/UiCameraStandInTabForm.h"

// The tab form of the IP camera's relays (tab 11); a stand-in until its page is built.
class UiCameraRelayForm : public UiCameraStandInTabForm {
public:
    using UiCameraStandInTabForm::UiCameraStandInTabForm;
};
