#pragma once

#include <QList>

#include "setup/system/UiNetworkAdvancedDialog.h"

namespace Ui {
class UiTransmittingCamerasDialog;
}
class QCheckBox;

// Which of the recorder's cameras it transmits: one box per camera, shown up to the recorder's camera count,
// and "All".
class UiTransmittingCamerasDialog : public UiNetworkAdvancedDialog {
    Q_OBJECT

public:
    static constexpr int kCameraBoxes = 36;

    explicit UiTransmittingCamerasDialog(QWidget* parent = nullptr);
    ~UiTransmittingCamerasDialog() override;

    // Above 36 shows all 36 boxes.
    void setCameraCount(int count);
    void resetUIFromSDK() override;

public slots:
    void onallCheckBoxclicked(bool checked);
    void onCheckBoxclicked(bool checked);

protected:
    void writeControls(NetworkAdvancedBlock& block) override;
    void changeEvent(QEvent* event) override;

private:
    void showBoxesBelowCount();
    bool firstBoxesChecked() const;

    Ui::UiTransmittingCamerasDialog* form_;
    QList<QCheckBox*> cameraBoxes_;
    int cameraCount_ = kCameraBoxes;
};
