#pragma once

#include <cstdint>

#include "QuorSDK.h"
#include "interface/setup/camera/IfCameraIpCamActiveIp.h"
#include "setup/UiSetupBaseDialog.h"

namespace Ui {
class UiCameraActiveIpDialog;
}

// "Active IP": changes the network address of a camera that the recorder's search found, through the
// recorder, beside the address of the recorder's own interface that reaches it. OK sends the edited settings
// only after an edit; a refused write keeps the dialog open. The user ID and password always open empty.
// GUI thread.
class UiCameraActiveIpDialog : public UiSetupBaseDialog {
    Q_OBJECT

public:
    explicit UiCameraActiveIpDialog(QWidget* parent);
    ~UiCameraActiveIpDialog() override;
    UiCameraActiveIpDialog(const UiCameraActiveIpDialog&) = delete;
    UiCameraActiveIpDialog& operator=(const UiCameraActiveIpDialog&) = delete;

    // Loads the dialog for this search-result row; a negative row loads nothing. Ends not modified.
    void setCameraIndex(int index);
    bool isModified() const { return modified; }

public slots:
    void onModified();
    void accept() override;

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void clearFields();
    void loadCamera();
    void showLocalInterface();
    // False, after the warning, when a static address, mask or gateway is no address.
    bool addressesAreValid();
    int save();

    Ui::UiCameraActiveIpDialog* form_ = nullptr;
    IfCameraIpCamActiveIp activeIp;
    IpCamActiveIpRequest* request = nullptr;
    int cameraIndex = -1;
    bool modified = false;
};
