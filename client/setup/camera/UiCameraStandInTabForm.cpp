/*
 * Every action of this tab ends in setModified(false) and neither reads nor stores a camera value.
 */
#include "setup/camera/UiCameraStandInTabForm.h"

UiCameraStandInTabForm::UiCameraStandInTabForm(QWidget* parent) : UiCameraBaseTabWidget(parent) {}

void UiCameraStandInTabForm::refresh() {
    setModified(false);
}

void UiCameraStandInTabForm::onApplyButtonClicked() {
    setModified(false);
}

void UiCameraStandInTabForm::onCancelButtonClicked() {
    setModified(false);
}

void UiCameraStandInTabForm::changeEvent(QEvent* event) {
    // Calls QWidget directly, past UiCameraBaseTabWidget.
    QWidget::changeEvent(event);
}
