#pragma once

#include <QFrame>

class IfPtzPanel;

// What the PTZ pad needs of its settings panel until the panel itself is built: it takes the pad's logic
// object, reloads and confirms nothing and has no controls of its own.
class UiPtzPresetSettingPanel : public QFrame {
    Q_OBJECT

public:
    explicit UiPtzPresetSettingPanel(QWidget* parent);

    void setPtzLogic(IfPtzPanel* logic) { ptz = logic; }
    void setControlsEnabled(bool enabled);
    void reload() {}
    bool confirmPendingChanges() { return false; }

signals:
    void uiChanged();
    void openKeyboard();
    void closeUI();

private:
    IfPtzPanel* ptz = nullptr;
};
