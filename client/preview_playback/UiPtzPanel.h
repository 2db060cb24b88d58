#pragma once

#include <QFrame>
#include <QMutex>
#include <QUuid>

#include <cstdint>
#include <memory>

#include "KyvCode.h"

class IfPtzPanel;
class QComboBox;
class UiBaseWidget;
class UiPtzPresetSettingPanel;
struct CapabilityListItem;
struct PtzAutoPanBlock;

namespace Ui {
class UiPtzPanel;
}

// The live view's PTZ pad: steers the mechanical PTZ of the camera of the selected view port through its own
// IfPtzPanel, shows the presets, auto-pan groups and pan speeds that camera offers and opens the PTZ settings
// panel, which works on the same logic object. One request per button press and one per release. GUI thread.
class UiPtzPanel : public QFrame {
    Q_OBJECT

public:
    explicit UiPtzPanel(QWidget* parent);
    ~UiPtzPanel() override;

    // Neither is owned; the settings panel gets this pad's logic object.
    void attachSettingPanel(UiBaseWidget* frame, UiPtzPresetSettingPanel* panel);

public slots:
    void onReceiveDvrDeleted(QUuid recorder);
    void onReceiveDvrDisconnected(QUuid recorder);
    void onReceiveError(KyvCode code);
    // Dropped unless forPtz, and while another change is still running.
    void onChangeChannel(int serverIndex, int channel, bool force, bool forPtz);
    void on_btnUpLeft_pressed();
    void on_btnUpLeft_released();
    void on_btnUp_pressed();
    void on_btnUp_released();
    void on_btnUpRight_pressed();
    void on_btnUpRight_released();
    void on_btnLeft_pressed();
    void on_btnLeft_released();
    void on_btnRight_pressed();
    void on_btnRight_released();
    void on_btnDownLeft_pressed();
    void on_btnDownLeft_released();
    void on_btnDown_pressed();
    void on_btnDown_released();
    void on_btnDownRight_pressed();
    void on_btnDownRight_released();
    void on_btnZoomIn_pressed();
    void on_btnZoomIn_released();
    void on_btnZoomOut_pressed();
    void on_btnZoomOut_released();
    void on_btnFocusIn_pressed();
    void on_btnFocusIn_released();
    void on_btnFocusOut_pressed();
    void on_btnFocusOut_released();
    void on_btnAutopan_toggled(bool checked);
    void on_btnSetting_clicked();
    void on_cbxPreset_currentIndexChanged(int index);
    void onCbxPresetGroupMenuClosed();
    void on_cbxPanSpeed_currentIndexChanged(int index);
    void onSettingPanelUiChanged();
    void onSettingPanelClosed();

protected:
    void changeEvent(QEvent* event) override;

private:
    void forgetRecorder(const QUuid& recorder);
    // The pad for the channel the logic has just read; false when PTZ is off in its record.
    bool showIpCamera();
    bool showAnalogCamera();
    void enableAnalogButtons();
    // Group entries with their checked states from the record; the number of checked groups.
    int addGroups(const CapabilityListItem& groups, const PtzAutoPanBlock& autoPan);
    int addPresetGroups(int totalPresets, const PtzAutoPanBlock& autoPan);
    void finishGroups();
    void addListTexts(QComboBox* box, const CapabilityListItem& item);
    void showSpeed(int32_t speed);
    void showAutoPan(int checkedGroups, const PtzAutoPanBlock& autoPan);
    void showSettingRight(int serverIndex);
    void disablePad();
    void setSettingControlsEnabled(bool enabled);
    void reloadSettingPanel();

    std::unique_ptr<Ui::UiPtzPanel> ui;
    IfPtzPanel* ptz;
    UiBaseWidget* settingFrame = nullptr;
    UiPtzPresetSettingPanel* settingPanel = nullptr;
    QMutex channelMutex;
};
