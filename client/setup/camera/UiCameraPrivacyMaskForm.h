#pragma once

#include "setup/camera/UiCameraStandInTabForm.h"

// The tab form of the camera's privacy masks (tab 7); a stand-in until its page is built.
class UiCameraPrivacyMaskForm : public UiCameraStandInTabForm {
public:
    using UiCameraStandInTabForm::UiCameraStandInTabForm;
};
