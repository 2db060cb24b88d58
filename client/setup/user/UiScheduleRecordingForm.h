#pragma once

#include "interface/setup/common/IfCameraSetting.h"
#include "setup/UiFormObject.h"

namespace Ui {
class UiScheduleRecordingForm;
}
class QButtonGroup;

// Shows the weekly recording schedule of one camera of the recorder selected in the setup tree, among the
// cameras that the logged-in recorder user may see; nothing is written back. GUI thread only.
class UiScheduleRecordingForm : public UiFormObject {
    Q_OBJECT

public:
    UiScheduleRecordingForm();
    ~UiScheduleRecordingForm() override;

    void refreshSetting() override;

public slots:
    void on_cameraCombo_currentIndexChanged(int index);
    // "Schedule Setting": asks the setup tree for the shown camera's node, as the alarm page's twin asks for
    // the alarm setting page.
    void on_pushButton_clicked();

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void initPage();
    void fillCameraCombo();
    // The position in the list of the camera record whose number is `camera`; -1 when the list holds none.
    int cameraPosition(int camera) const;
    void showNoCamera();

    Ui::UiScheduleRecordingForm* form_;
    IfCameraSetting cameraSetting_;
    CameraSettingList* cameraList_ = nullptr;
    QButtonGroup* legend_ = nullptr;
};
