#pragma once

#include <QDialog>

namespace Ui {
class UiWaterMarkDialog;
}

// Shows the watermark results of "DeviceList.txt" in the working folder, read once when the dialog is
// built: one row per recorder or camera with its pass or failed icon, and a large light that turns failed
// once any result failed. It checks nothing itself. GUI thread only.
class UiWaterMarkDialog : public QDialog {
    Q_OBJECT

public:
    explicit UiWaterMarkDialog(QWidget* parent = nullptr);
    ~UiWaterMarkDialog() override;

protected:
    void changeEvent(QEvent* event) override;

private:
    void loadDeviceList();

    Ui::UiWaterMarkDialog* ui;
};
