#include "preview_playback/UiPtzPresetSettingPanel.h"

UiPtzPresetSettingPanel::UiPtzPresetSettingPanel(QWidget* parent) : QFrame(parent) {}

void UiPtzPresetSettingPanel::setControlsEnabled(bool enabled) {
    setEnabled(enabled);
    repaint();
}
