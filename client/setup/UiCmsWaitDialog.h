#pragma once

#include "setup/UiSetupBaseDialog.h"

#include <QTimer>

namespace Ui {
class UiCmsWaitDialog;
}

// The modal "Please wait" box: animates its text once a second and lets the operator cancel only after
// 30 seconds. Each showing starts over, centred on the main window.
class UiCmsWaitDialog : public UiSetupBaseDialog {
    Q_OBJECT
public:
    explicit UiCmsWaitDialog(QWidget* parent);
    ~UiCmsWaitDialog() override;

    QTimer* getTimer() {
        return &timer_;
    }

public slots:
    void reject() override;
    void timeFunction();

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void centreOnMainWindow();

    Ui::UiCmsWaitDialog* form_;
    QTimer timer_;
    int ticks_ = 0;
};
