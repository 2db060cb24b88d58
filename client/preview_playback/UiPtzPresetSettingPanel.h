#pragma once

#include <QFrame>
#include <QList>

#include "QuorSetting.h"

class IfPtzPanel;
class QPushButton;

namespace Ui {
class UiPtzPresetSettingPanel;
}

// The live view's PTZ settings panel, opened by the PTZ panel in a frame of its own for the channel that panel
// steers: a movement pad to aim the camera, and three groups of PTZ settings (an analog camera's serial
// connection, the preset points with their dwell times, the auto-pan restore time), each sent by its own
// button. Edits are held in the three modified flags and the two block copies until sent, dropped by Cancel,
// or confirmed before the PTZ panel changes channel. It works on the PTZ panel's logic object, which it does
// not own; without one it sends nothing. GUI thread only.
class UiPtzPresetSettingPanel : public QFrame {
    Q_OBJECT

public:
    explicit UiPtzPresetSettingPanel(QWidget* parent);
    ~UiPtzPresetSettingPanel() override;

    // The PTZ panel's logic object; null detaches.
    void setPtzLogic(IfPtzPanel* logic) { ptzLogic = logic; }

    // Everything but the keyboard, Apply and Cancel row.
    void setControlsEnabled(bool enabled);
    void reload();
    // Asks whether to send unsent edits to the current channel: true when they were sent. The panel is
    // cleared in every case.
    bool confirmPendingChanges();
    void clearContents();
    void fill();

signals:
    void uiChanged();
    void openKeyboard();
    void closeUI();

public slots:
    void on_ptzSpeedCombo_currentIndexChanged(int index);
    void on_connSaveButton_clicked();
    void on_presetNumberCombo_currentIndexChanged(int index);
    void on_presetSaveButton_clicked();
    void on_ptzKeyboardButton_clicked();
    void on_ptzApplyButton_clicked();
    void on_ptzCancelButton_clicked();
    void onConnModified();
    void onPresetModified();
    void onContentModified();
    void onPtzButtonPressed();
    void onPtzButtonReleased();

private:
    QList<QPushButton*> padButtons() const;
    void connectControls();
    // An edit counts only on an enabled, shown panel whose screen updates are on: not while lists are filled.
    bool editsCount() const;
    bool choicesCount() const;
    void fillIpCamera();
    void fillAnalogCamera();
    void fillPresetLists(bool fromRecorderCapability);
    void takeBlocks(const PtzPresetBlock& presets, const PtzAutoPanBlock& autoPan);
    void placeConnectionGroup(bool analog);
    void storeCurrentDwellTime();
    void showDwellTimeOf(int preset);

    Ui::UiPtzPresetSettingPanel* form;
    IfPtzPanel* ptzLogic = nullptr;
    PtzConnectionBlock connectionChoice{};
    PtzPresetBlock presetCopy{};
    PtzAutoPanBlock autoPanCopy{};
    bool presetsModified = false;
    bool connectionModified = false;
    bool autoPanModified = false;
    int currentPreset = -1;
};
