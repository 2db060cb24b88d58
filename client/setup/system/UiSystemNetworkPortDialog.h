/*
 * Declares the dialog page for a single port number, which overrides the base class's steps for
 * filling the field and writing it back to a block.
 */
#pragma once

#include "setup/system/UiNetworkAdvancedDialog.h"

namespace Ui {
class UiSystemNetworkPortDialog;
}

// The recorder's network port.
class UiSystemNetworkPortDialog : public UiNetworkAdvancedDialog {
    Q_OBJECT

public:
    explicit UiSystemNetworkPortDialog(QWidget* parent = nullptr);
    ~UiSystemNetworkPortDialog() override;

    void resetUIFromSDK() override;

protected:
    void writeControls(NetworkAdvancedBlock& block) override;
    void changeEvent(QEvent* event) override;

private:
    // Owned, and deleted in the destructor.
    Ui::UiSystemNetworkPortDialog* form_;
};
