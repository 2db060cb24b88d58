#pragma once

#include <QMetaObject>
#include <QPointer>
#include <QString>

#include "QuorSetting.h"
#include "interface/setup/common/IfCameraSetting.h"
#include "interface/setup/common/IfSystemNetwork.h"
#include "setup/UiFormObject.h"
#include "setup/system/UiBandwidthSettingDialog.h"
#include "setup/system/UiSystemNetworkPortDialog.h"
#include "setup/system/UiTransmittingCamerasDialog.h"
#include "setup/system/UiUpnpDialog.h"

namespace Ui {
class UiNetworkSettingForm;
}
class UINetworkIpSettingForm;

// The network of the recorder selected in the setup tree: its server name, one tab per network interface and
// the "Advanced" tab whose buttons open the transmitting-cameras, UPnP, bandwidth and port dialogs. The
// server name travels with the apply of the interface whose tab is current; leaving an interface tab checks
// its addresses and asks whether to apply its changes. GUI thread only.
class UiNetworkSettingForm : public UiFormObject {
    Q_OBJECT

public:
    UiNetworkSettingForm();
    ~UiNetworkSettingForm() override;

    bool isModified() override;
    // The page's own flag; the interface forms keep theirs.
    void setModified(bool modified) override;
    // The interface of the current tab; nothing on "Advanced". A refused apply leaves the page modified.
    void apply() override;
    // Back to the first tab, then a new read.
    void refreshSetting() override;
    void setCurrentTab(int index) override;

public slots:
    void updateInformation();
    void on_transmittCameraPushButton_2_clicked();
    void on_upnpPushButton_clicked();
    void on_bandwidthPushButton_clicked();
    void on_portPushButton_clicked();
    void on_ipSettingTabWidget_currentChanged(int index);
    void on_backToRootPushButton_clicked();
    void on_serverNameLineEdit_textChanged(const QString& text);

protected:
    void changeEvent(QEvent* event) override;

private:
    void addInterfaceForm(UINetworkIpSettingForm* interfaceForm, QWidget* tab, int index);
    void bindSettingRecords();
    void resetUIFromSDK();
    // The form of an interface tab; null for "Advanced".
    UINetworkIpSettingForm* interfaceForm(int tab) const;
    // Editing the name marks the form of that tab modified; no form for "Advanced".
    void wireServerName(int tab);
    void returnToCurrentTab();
    // False when the operator stays: Cancel, or an apply the recorder refused.
    bool settleChanges(UINetworkIpSettingForm* interfaceForm);
    void openDialog(UiNetworkAdvancedDialog* dialog);

    Ui::UiNetworkSettingForm* form_;
    UINetworkIpSettingForm* firstForm_ = nullptr;
    UINetworkIpSettingForm* secondForm_ = nullptr;
    // Windows of the main window, which may delete them first.
    QPointer<UiTransmittingCamerasDialog> transmittingDialog_;
    QPointer<UiUpnpDialog> upnpDialog_;
    QPointer<UiBandwidthSettingDialog> bandwidthDialog_;
    QPointer<UiSystemNetworkPortDialog> portDialog_;
    NetworkSettingRecord* record_ = nullptr;
    IfSystemNetwork network_;
    bool modified_ = false;
    int currentTab_ = 0;
    const CameraSettingList* cameraList_ = nullptr;
    IfCameraSetting cameraSetting_;
    QMetaObject::Connection serverNameLink_;
};
