/*
 * Fills the read-only fields from two sources: the camera's connection record, already held by the
 * base, and a capacity request made at each refresh. The two parts are independent, so a missing
 * camera record doesn't keep the capacity from being shown.
 */
#include "setup/camera/UiCameraInformationForm.h"

#include <QEvent>

#include <cstdint>

#include "core/FixedTextField.h"
#include "interface/setup/camera/IfCameraIpCamBaseCapability.h"
#include "ui_UiCameraInformationForm.h"

namespace {

constexpr double kInformationPixelsPerMegapixel = 1000000.0;

// Two decimals: 2073600 pixels give "2.07".
QString informationMegapixels(double pixels) {
    return QString::number(pixels / kInformationPixelsPerMegapixel, 'f', 2);
}

} // namespace

UiCameraInformationForm::UiCameraInformationForm(QWidget* parent)
    : UiCameraBaseTabWidget(parent), form_(new Ui::UiCameraInformationForm) {
    form_->setupUi(this);
}

UiCameraInformationForm::~UiCameraInformationForm() {
    delete form_;
}

// Clearing first matters because showConnection can return early; otherwise the address or login
// of the camera shown before would stay. The capacity edits aren't cleared.
void UiCameraInformationForm::refresh() {
    for (QLineEdit* edit : {form_->infoNameEdit, form_->infoIpEdit, form_->infoPortEdit, form_->infoProtocolEdit,
                            form_->infoModelEdit, form_->infoChannelEdit, form_->infoUserNameEdit,
                            form_->infoPasswordEdit}) {
        edit->clear();
    }
    showConnection();
    showCapacity();
}

void UiCameraInformationForm::showConnection() {
    if (cameraRecord == nullptr) {
        return;
    }
    const CameraConnectionBlock& connection = cameraRecord->connection;
    form_->infoNameEdit->setText(FixedTextField::read(connection.channelName));
    form_->infoProtocolEdit->setText(FixedTextField::read(connection.protocolName));
    // The record counts video channels from 0, so channel 0 shows as 1. Returning here leaves the
    // network fields blank, as refresh cleared them.
    if (capability != nullptr && capability->analogModel) {
        form_->infoChannelEdit->setText(QString::number(connection.videoChannel + 1));
        return;
    }
    form_->infoModelEdit->setText(FixedTextField::read(connection.modelName));
    form_->infoChannelEdit->setText(QString::number(1));
    form_->infoIpEdit->setText(FixedTextField::read(connection.ipAddress));
    form_->infoPortEdit->setText(QString::number(connection.port));
    form_->infoUserNameEdit->setText(FixedTextField::read(connection.userName));
    form_->infoPasswordEdit->setText(FixedTextField::read(connection.password));
}

void UiCameraInformationForm::showCapacity() {
    status.getCapacity();
    const CameraCapacityRecord* reply = status.getData();
    if (reply == nullptr || reply->usedPixels == nullptr || reply->totalPixels == nullptr) {
        return;
    }
    // The subtraction is unsigned because signed overflow would be undefined; the cast then brings
    // the sign back. A total of 10000000 with 12000000 used gives -2000000, and the available
    // field keeps its text.
    const auto used = static_cast<uint32_t>(reply->usedPixels[0]);
    const int32_t total = reply->totalPixels[0];
    const auto available = static_cast<int32_t>(static_cast<uint32_t>(total) - used);
    if (available >= 0) {
        form_->ipStatusAvailableEdit->setText(informationMegapixels(available));
    }
    form_->ipStatusUsedEdit->setText(informationMegapixels(used));
}

void UiCameraInformationForm::onApplyButtonClicked() {}

void UiCameraInformationForm::onCancelButtonClicked() {}

void UiCameraInformationForm::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        form_->retranslateUi(this);
    }
    QWidget::changeEvent(event);
}
