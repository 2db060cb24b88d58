#pragma once

#include "interface/setup/common/IfSystemStorageSetting.h"
#include "setup/UiSetupBaseDialog.h"

namespace Ui {
class UiProgressBarDialog;
}

// The modal progress box of long tasks such as a disk format: a bar with its percentage and Cancel. Escape
// and the window's close leave it open; Cancel closes it and the cancelled flag stays until reset.
class UiProgressBarDialog : public UiSetupBaseDialog {
    Q_OBJECT
public:
    explicit UiProgressBarDialog(QWidget* parent);
    ~UiProgressBarDialog() override;

    void setRange(int minimum, int maximum);
    void setProgress(int value);
    int getMaximum() const;
    void reset();
    bool isCancelled() const {
        return cancelled_;
    }
    // For the dialog's users, which ask the recorder's storage while it shows.
    IfSystemStorageSetting& storageSetting() {
        return storageSetting_;
    }

public slots:
    void cancel();
    void ok();
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void showCancelOnly();

    Ui::UiProgressBarDialog* form_;
    bool cancelled_ = false;
    IfSystemStorageSetting storageSetting_;
};
