#pragma once

#include "setup/system/UiNetworkAdvancedDialog.h"

namespace Ui {
class UiBandwidthSettingDialog;
}

// The limit of the bandwidth that the recorder sends in all, on or off.
class UiBandwidthSettingDialog : public UiNetworkAdvancedDialog {
    Q_OBJECT

public:
    explicit UiBandwidthSettingDialog(QWidget* parent = nullptr);
    ~UiBandwidthSettingDialog() override;

    void resetUIFromSDK() override;

public slots:
    void on_bandwidthLimitCheckBox_clicked(bool checked);

protected:
    void writeControls(NetworkAdvancedBlock& block) override;
    void changeEvent(QEvent* event) override;

private:
    Ui::UiBandwidthSettingDialog* form_;
};
