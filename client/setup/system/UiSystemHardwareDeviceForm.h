#pragma once

#include <QItemSelection>
#include <QList>
#include <QModelIndex>

#include "QuorCapability.h"
#include "QuorSetting.h"
#include "interface/setup/common/IfCameraSetting.h"
#include "interface/setup/common/IfSystemHardwareDevice.h"
#include "setup/UiFormObject.h"
#include "setup/system/IfSystemCapability.h"
#include "setup/system/UiSystemHardwareDeviceTableModel.h"

namespace Ui {
class UiSystemHardwareDeviceForm;
}
class ChedkBoxDelegate;
class UiSetupButtonWidget;
class UiSystemHardwareDeviceDialog;

// The POS devices of the recorder selected in the setup tree, one row each with its "Setting" button, and
// Add (up to the number of local ports the recorder's capability lists) and Delete of the selected device.
// Nothing is read before the setup tree enters the page. GUI thread only.
class UiSystemHardwareDeviceForm : public UiFormObject {
    Q_OBJECT

public:
    static constexpr const char* traceSource = "setup/system/UiSystemHardwareDeviceForm";

    UiSystemHardwareDeviceForm();
    ~UiSystemHardwareDeviceForm() override;

    bool isModified() override;
    void setModified(bool modified) override;
    void refreshSetting() override;

    // Empties the list first, so that a failed read shows no rows.
    void refreshList();
    void selectRow(int row);

public slots:
    void on_vaziAddPushButton_clicked();
    void on_vaziDeletePushButton_clicked();
    void on_vaziModifyPushButton_clicked();
    void on_backToRootPushButton_2_clicked();
    void on_tableView_clicked(const QModelIndex& index);
    void onsettingPushButtonclicked();
    void onSelectionChanged(const QItemSelection& selected, const QItemSelection& deselected);

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // The hardware-device capability of the current recorder; every read refreshes the same record.
    HardwareDeviceCapability* readCapability();
    void attachSelectionModel();
    void clearSettingButtons();
    void addSettingButton(int row);
    void showMaximumCount();
    void fitTable();
    // The camera count, the capability and the device (-1 for a new one); the dialog is shown without waiting.
    void openDialog(int deviceIndex, bool capabilityFirst);
    int readCameraCount();
    HardwareDeviceCapability* shareCapability();
    // At most the list's capacity, whatever the recorder's header says; none from a list not read whole.
    int deviceCount() const;

    Ui::UiSystemHardwareDeviceForm* form_;
    UiSystemHardwareDeviceTableModel model_;
    IfSystemHardwareDevice hardwareDevice_;
    PosDeviceTableRecord* deviceList_ = nullptr;
    UiSystemHardwareDeviceDialog* dialog_;
    bool modified_ = false;
    ChedkBoxDelegate* checkBoxDelegate_ = nullptr;
    IfCameraSetting cameraSetting_;
    const HardwareDeviceCapability* capability_ = nullptr;
    // Whether the last capability read found its file, and the last refresh read the device list.
    bool capabilityFileRead_ = false;
    bool listRead_ = false;
    QList<UiSetupButtonWidget*> settingButtons_;
    IfSystemCapability capabilityReader_;
};
