#pragma once

#include "interface/setup/camera/IfCameraIpCamStatus.h"
#include "setup/camera/UiCameraBaseTabWidget.h"

namespace Ui {
class UiCameraInformationForm;
}

// The camera tab that shows, read-only, how the recorder reaches the shown camera (name, model, address,
// port, protocol, video channel, user name and masked password from its setting record) and the recorder's
// IP-camera capacity in megapixels. An analog model shows its video channel and no model, address, port or
// login. It edits nothing, so it is never modified; apply and cancel do nothing. GUI thread.
class UiCameraInformationForm : public UiCameraBaseTabWidget {
    Q_OBJECT

public:
    explicit UiCameraInformationForm(QWidget* parent);
    ~UiCameraInformationForm() override;
    UiCameraInformationForm(const UiCameraInformationForm&) = delete;
    UiCameraInformationForm& operator=(const UiCameraInformationForm&) = delete;

    void refresh() override;

public slots:
    void onApplyButtonClicked() override;
    void onCancelButtonClicked() override;

protected:
    void changeEvent(QEvent* event) override;

private:
    void showConnection();
    // A failed request leaves the capacity edits as the reply record holds them.
    void showCapacity();

    Ui::UiCameraInformationForm* form_ = nullptr;
    IfCameraIpCamStatus status;
};
