#pragma once

#include <QMetaObject>

#include <array>
#include <cstdint>

#include "QuorSetting.h"
#include "setup/UiSetupBaseDialog.h"

namespace Ui {
class UiAlarmActionPtzPresetDialog;
}
class IfAlarmSetting;
class QButtonGroup;

// The "PTZ Preset Point" action of an alarm rule: per camera whether the alarm moves it to a preset, the
// preset at the trigger, and at the close either a second preset or auto-panning through preset groups,
// never both. Unlike the other action dialogs it writes the rule's block itself, the shown camera's words on
// OK and on a switch to another camera; Cancel clears the block of a rule not yet stored and reads a stored
// rule's block from the recorder again. Only the 36 cameras of the block are offered. GUI thread only.
class UiAlarmActionPtzPresetDialog : public UiSetupBaseDialog {
    Q_OBJECT

public:
    // Presets offered when the rule is new or a camera's file gives no count.
    static constexpr int kDefaultPresets = 16;
    // The most presets listed, whatever a capability file reports.
    static constexpr int kMostPresets = 256;
    static constexpr int kAutoPanGroups = 4;

    explicit UiAlarmActionPtzPresetDialog(QWidget* parent = nullptr);
    ~UiAlarmActionPtzPresetDialog() override;

    // The rule's PTZ block (edited), the page's alarm requests for Cancel's re-read and the camera list,
    // whose slot count is the number of cameras offered.
    void setSettingTarget(AlarmPtzPresetBlock* block, IfAlarmSetting* alarmSetting,
                          const CameraSettingList* cameras);
    // The rule's position in the page's list (-1 for a rule not yet stored) and its alarm id.
    void initSetting(int alarmIndex, int alarmUid);
    // Writes the controls into that camera's words when modified, else traces "No change!".
    void saveCamera(int camera);
    // Shows the words of the camera chosen in the camera list.
    void loadCamera();
    // A new rule's block is cleared; a stored rule's block is read from the recorder again.
    void reloadPtzAction();
    bool isModified() const { return modified_; }

    void accept() override;
    void reject() override;

signals:
    void alarmModified();

public slots:
    void onContentModified();
    void onPresetEnableChecked(bool checked);
    void on_cameraSelectCombo_currentIndexChanged();
    void on_presetCloseCombo_currentIndexChanged();
    void on_autoPan_buttonClicked();
    void on_alarmCloseRadio_Clicked();
    void on_autoPanRadio_Clicked();

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // The connections that the dialog's own changes of the controls hold off.
    enum Link {
        CameraSwitch,
        TriggerModified,
        CloseModified,
        CloseSlot,
        EnableToggled,
        EnableClicked,
        GroupModified,
        GroupSlot,
        LinkCount
    };
    class HeldOff;

    void makeLink(Link link);
    void holdOff(Link link);
    void restore(Link link);
    int presetCountOf(int camera) const;
    void fillCameraList();
    void fillPresetLists();
    void setAutoPanEnabled(bool enabled);
    bool validCamera(int camera) const;

    Ui::UiAlarmActionPtzPresetDialog* form_;
    QButtonGroup* autoPanGroup_;
    IfAlarmSetting* alarmSetting_ = nullptr;
    const CameraSettingList* cameras_ = nullptr;
    AlarmPtzPresetBlock* block_ = nullptr;
    int alarmIndex_ = -1;
    int currentCamera_ = 0;
    int alarmUid_ = -1;
    int cameraCount_ = 0;
    int presetCount_ = kDefaultPresets;
    bool modified_ = false;
    std::array<QMetaObject::Connection, LinkCount> links_{};
    // How many holders keep each connection off; it comes back when the last one lets go.
    std::array<int, LinkCount> holds_{};
};
