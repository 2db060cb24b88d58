#pragma once

#include <QTimer>

#include <memory>

#include "setup/camera/UiCameraIoPointForm.h"

class IfCameraSensor;

namespace Ui {
class UiCameraSensorForm;
}

// The sensor tab of an IP camera: the names and descriptions of the camera's sensor inputs (the sensor block
// of its setting record) and a test that shows the live state of the shown sensor, asked again every 10
// seconds until it is stopped, another sensor is chosen or the tab is left. A state the recorder did not
// deliver shows neither "High" nor "Low". GUI thread.
class UiCameraSensorForm : public UiCameraIoPointForm {
    Q_OBJECT

public:
    static constexpr int kTestInterval = 10000;

    explicit UiCameraSensorForm(QWidget* parent);
    ~UiCameraSensorForm() override;
    UiCameraSensorForm(const UiCameraSensorForm&) = delete;
    UiCameraSensorForm& operator=(const UiCameraSensorForm&) = delete;

    void refresh() override;
    void deactivate() override;

    const QTimer& getTestTimer() const { return testTimer; }

public slots:
    void onApplyButtonClicked() override;
    void onCancelButtonClicked() override;
    void on_sensorCombo_currentIndexChanged(int index);
    void on_contentDescriptionEdit_textChanged();
    void onTestTimerTimeout();
    void on_testButton_clicked();

protected:
    void changeEvent(QEvent* event) override;
    CameraIoList* ioBlock() const override;
    bool readBlock() override;
    int sendBlock() override;
    int capabilityCount() override;
    QString entryWord() const override;

private:
    void stopTest();
    void showState(const char* colour, bool high, bool low);
    void showTestButton();

    Ui::UiCameraSensorForm* form_ = nullptr;
    std::unique_ptr<IfCameraSensor> cameraSensor;
    StatusWordRecord* sensorStatus = nullptr;
    QTimer testTimer;
    bool testing = false;
};
