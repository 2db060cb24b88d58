#pragma once

#include "QuorSetting.h"
#include "setup/UiSetupBaseDialog.h"
#include "setup/system/UiHddSmartTableModel.h"

namespace Ui {
class UiHddSmartDialog;
}
class IfSystemStorageSetting;

// The S.M.A.R.T. attributes of the storage's disks in a table with a Back button, the only way out. The
// storage page owns one dialog for its whole life and binds its disk list and request object to it. The
// recorder offers no request for the attributes, so the table stays empty. GUI thread only.
class UiHddSmartDialog : public UiSetupBaseDialog {
    Q_OBJECT

public:
    explicit UiHddSmartDialog(QWidget* parent);
    ~UiHddSmartDialog() override;

    // Neither is owned; both outlive the dialog.
    void setDiskListRecord(StorageRecord* record);
    void setStorageSetting(IfSystemStorageSetting* setting);
    // Fits the table to the attributes it holds; nothing while no disk list is bound.
    void refreshSmart();

public slots:
    void on_pushButton_clicked();

protected:
    void changeEvent(QEvent* event) override;

private:
    Ui::UiHddSmartDialog* form_;
    UiHddSmartTableModel model_;
    StorageRecord* diskListRecord_ = nullptr;
    IfSystemStorageSetting* storageSetting_ = nullptr;
};
