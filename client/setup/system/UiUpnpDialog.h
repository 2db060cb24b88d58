/*
 * Fills in the base dialog's hooks for loading and writing back the settings, and keeps a raw form
 * pointer that the destructor deletes.
 */
#pragma once

#include "setup/system/UiNetworkAdvancedDialog.h"

namespace Ui {
class UiUpnpDialog;
}

// UPnP on or off and its port.
class UiUpnpDialog : public UiNetworkAdvancedDialog {
    Q_OBJECT

public:
    explicit UiUpnpDialog(QWidget* parent = nullptr);
    ~UiUpnpDialog() override;

    void resetUIFromSDK() override;

public slots:
    void on_enableCheckBox_clicked(bool checked);

protected:
    void writeControls(NetworkAdvancedBlock& block) override;
    void changeEvent(QEvent* event) override;

private:
    Ui::UiUpnpDialog* form_;
};
