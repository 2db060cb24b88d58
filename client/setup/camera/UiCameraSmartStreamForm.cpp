#include "setup/camera/UiCameraSmartStreamForm.h"

UiCameraSmartStreamForm::UiCameraSmartStreamForm(QWidget* parent) : UiCameraStandInTabForm(parent) {}
