#pragma once

#include "setup/UiSetupBaseDialog.h"

namespace Ui {
class UiSearchNvrProgressDialog;
}

// The progress of the recorder search on the local network, with Cancel only. Every way of ending it
// through reject (Cancel, Escape, the search's last tick) announces rejectSearchNvrProgress first. GUI
// thread only.
class UiSearchNvrProgressDialog : public UiSetupBaseDialog {
    Q_OBJECT

public:
    explicit UiSearchNvrProgressDialog(QWidget* parent = nullptr);
    ~UiSearchNvrProgressDialog() override;

    void setProgressValue(int value);
    int progressValue() const;

public slots:
    void reject() override;

signals:
    void rejectSearchNvrProgress();

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    Ui::UiSearchNvrProgressDialog* form_;
};
