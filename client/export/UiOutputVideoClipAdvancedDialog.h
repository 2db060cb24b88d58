#pragma once

#include <QDateTime>
#include <QDialog>
#include <QString>
#include <QVector>

class QCheckBox;

namespace Ui {
class UiOutputVideoClipAdvancedDialog;
}

// The "Advanced" page of the clip export: shows the recorder and the period read-only and lets the operator
// add further cameras of the same recorder, each exported into a file of its own. The camera the export was
// opened for stays checked and cannot be unchecked. The owner fills it before showing it and reads the boxes
// with getCheckedCameras. GUI thread only.
class UiOutputVideoClipAdvancedDialog : public QDialog {
    Q_OBJECT

public:
    static constexpr int kCameraBoxCount = 36;

    explicit UiOutputVideoClipAdvancedDialog(QWidget* parent = nullptr);
    ~UiOutputVideoClipAdvancedDialog() override;

    void setServerName(QString text);
    void setTimeRange(QDateTime start, QDateTime end);
    // Box i may be chosen when i < count and visible[i] is not 0; `visible` holds count flags (up to 36).
    void setVisibleCameras(int count, const int* visible);
    void setCurrentCamera(int index);
    // 1 for a checked box, else 0: 36 bytes in camera order.
    void getCheckedCameras(char* selection) const;

signals:
    void closeAdvancedDialog(bool accepted);

public slots:
    void on_okButton_clicked();
    void on_cancelButton_clicked();
    void on_checkBox_All_stateChanged(int state);

protected:
    void changeEvent(QEvent* event) override;

private:
    // Every chosen box gets the state and is enabled only while unchecked; the current camera's box is then
    // checked and disabled.
    void applyToVisibleBoxes(Qt::CheckState state);
    void lockCurrentCamera();
    bool isVisibleCamera(int index) const;

    Ui::UiOutputVideoClipAdvancedDialog* ui;
    QVector<QCheckBox*> cameraBoxes;
    int cameraCount = 0;
    int currentCamera = 0;
};
