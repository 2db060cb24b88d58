#pragma once

#include <memory>

#include "QuorCapability.h"
#include "QuorSetting.h"
#include "interface/setup/camera/IfCameraPtzAnalogSetting.h"
#include "interface/setup/camera/IfCameraPtzIpCamSetting.h"
#include "setup/camera/UiCameraBaseTabWidget.h"

class CameraPtzCapability;

namespace Ui {
class UiCameraPtzForm;
}

// The camera tab of PTZ use, speed, live movement, presets with their dwell times, auto-pan return and, for
// an analog camera, the serial connection of its PTZ head. An analog camera (the reader's analog flag) keeps
// its settings in the analog PTZ group, every other camera in the IP-camera group; the lists come from the
// recorder's PTZ capability file and the camera's own PTZ section. Movements run while a button is held:
// one request on press, one stop on release. Every request goes to the recorder selected in the setup tree.
// GUI thread.
class UiCameraPtzForm : public UiCameraBaseTabWidget {
    Q_OBJECT

public:
    explicit UiCameraPtzForm(QWidget* parent);
    ~UiCameraPtzForm() override;
    UiCameraPtzForm(const UiCameraPtzForm&) = delete;
    UiCameraPtzForm& operator=(const UiCameraPtzForm&) = delete;

    void refresh() override;

public slots:
    void onApplyButtonClicked() override;
    void onCancelButtonClicked() override;

private slots:
    void on_enablePtzCheck_toggled(bool on);
    void on_presetNumberCombo_currentIndexChanged(int index);
    void on_presetDwellTimeCombo_currentIndexChanged(int index);
    void on_presetSaveButton_clicked();
    void on_connSaveButton_clicked();
    void onPtzSpeedChanged(int index);
    void onPtzButtonPressed();
    void onPtzButtonReleased();
    void onConnModifyChanged();

protected:
    void changeEvent(QEvent* event) override;

private:
    // The words both setting records share, of the current kind's record.
    struct SharedFields {
        int32_t* enabled;
        PtzPresetBlock* presets;
        PtzAutoPanBlock* autoPan;
        PtzSpeedBlock* speed;
    };

    SharedFields fields();
    void selectSettingObject();
    void readCapabilities();
    void resetControls();
    void fillControls();
    void fillPresetList(int presetCount);
    void fillSpeedList(int speedCount);
    void fillKindControls();
    void loadRecord();
    void selectPreset();
    void collectEdits();
    void storeDwell();
    // The four connection lists into the analog record.
    void copyConnection();
    void clearPendingEdits();
    void setDiagonalButtonsEnabled(bool upperLeft, bool lowerLeft, bool upperRight, bool lowerRight);

    Ui::UiCameraPtzForm* form_ = nullptr;
    IfCameraPtzAnalogSetting analogSetting;
    IfCameraPtzIpCamSetting ipSetting;
    std::unique_ptr<CameraPtzCapability> ptzCapability;
    IfCameraPtzControl* current = nullptr;
    PtzAnalogRecord* analogRecord = nullptr;
    PtzIpRecord* ipRecord = nullptr;
    const IpCamPtzCapability* cameraPtz = nullptr;
    int isIpCamera = 1;
    int currentPreset = -1;
    bool dwellPending = false;
    bool dwellUnsaved = false;
    bool connectionPending = false;
    bool noCameraCapability = false;
    // Set while the tab itself moves a list, whose own handler then stays out.
    bool presetListQuiet = false;
    bool dwellListQuiet = false;
    bool speedListQuiet = false;
};
