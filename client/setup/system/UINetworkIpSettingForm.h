#pragma once

#include <QHash>
#include <QPointer>
#include <QString>
#include <QWidget>

#include "QuorSetting.h"
#include "setup/system/AddressEditPaste.h"
#include "setup/system/IfSystemCapability.h"

namespace Ui {
class UINetworkIpSettingForm;
}
class IfSystemNetwork;
class QCheckBox;
class QLineEdit;

// The settings of one network interface of a recorder: address mode, the four addresses, default gateway,
// PPPoE account and DDNS registration, edited in the interface's part of the page's network record and sent
// through the page's request object. The DDNS providers come from the recorder's capability file. A send the
// recorder refuses shows the caution box and keeps the form modified. GUI thread.
class UINetworkIpSettingForm : public QWidget {
    Q_OBJECT

public:
    explicit UINetworkIpSettingForm(QWidget* parent = nullptr);
    ~UINetworkIpSettingForm() override;

    void setNetworkSetting(IfSystemNetwork* network);
    void setInterfaceRecord(NetworkInterfaceRecord* record);
    void setPppoeRecord(PppoeBlock* pppoe);
    void setServerNameLineEdit(QLineEdit* edit);
    void setInterfaceIndex(int index);
    void setCapabilityFilePath(const QString& path);
    bool isModified() const {
        return modified;
    }

    void resetUIFromSDK();
    void saveUIToRecord();
    // In static mode the IP, mask and gateway, and a DNS when one is typed, must be complete addresses; the
    // first that is not shows the warning box.
    bool isIpInputValid();
    void setModified(bool modified);
    void applyDdnsServerCapability(int index);
    QCheckBox* getDefaultGatewayCheckBox() const;

signals:
    void updateInformationSignal();

public slots:
    void onapplyPushButtonclicked();
    void on_applyPushButton_clicked();
    void oncancelPushButtonclicked();
    void on_cancelPushButton_clicked();
    void on_refreshPushButton_clicked();
    void on_staticIpRadioButton_toggled(bool checked);
    void on_dhcpRadioButton_toggled(bool checked);
    void on_pppoeRadioButton_toggled(bool checked);
    void on_defaultGatewayCheckBox_clicked(bool checked);
    void on_ddnsServerNoComboBox_currentIndexChanged(int index);
    // Runs after the index slot: the combo announces the index before the text.
    void on_ddnsServerNoComboBox_currentTextChanged(const QString& text);
    void onCheckBoxclicked();
    void onLineEdittextChanged(const QString& text);
    void on_ipLineEdit_cursorPositionChanged(int oldPosition, int newPosition);
    void on_gatewayLineEdit_cursorPositionChanged(int oldPosition, int newPosition);
    void on_maskLineEdit_cursorPositionChanged(int oldPosition, int newPosition);
    void on_dnsLineEdit_cursorPositionChanged(int oldPosition, int newPosition);

protected:
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void connectEdits();
    void fillBuiltInProviders();
    void showAddresses(const IpAddressBlock& block);
    void showDefaultGateway();
    void showMode();
    void selectStoredProvider();
    void writeAddresses(IpAddressBlock& block);
    void writeDdns();
    PppoeBlock* pppoeBlock() const;
    void growEdit(QLineEdit* edit);
    void stepOverMaskBlank(QLineEdit* edit, int newPosition);
    // The address edit that is this object, or null (the filter sees the application's events too).
    QLineEdit* addressEdit(QObject* object) const;
    void scheduleLeftEditCheck(QLineEdit* edit);
    void checkLeftEdit();
    void warnInvalidAddress(const QLineEdit* edit);

    Ui::UINetworkIpSettingForm* ui;
    IfSystemNetwork* network = nullptr;
    NetworkInterfaceRecord* interfaceRecord = nullptr;
    PppoeBlock* pppoe = nullptr;
    bool modified = false;
    QLineEdit* serverNameLineEdit = nullptr;
    int interfaceIndex = 0;
    IfSystemCapability capability;
    QString capabilityFilePath;
    AddressEditPaste addressPaste{this};
    // The address edit whose focus loss waits to be checked; the check waits for the click that took the
    // focus to end.
    QPointer<QLineEdit> leftEdit;
    bool awaitingRelease = false;
    // Per address edit, the text the last warning was about: leaving it again unchanged warns no more.
    QHash<const QLineEdit*, QString> warnedTexts;
};
