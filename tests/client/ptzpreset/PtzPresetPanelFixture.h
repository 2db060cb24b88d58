#pragma once

#include <QComboBox>
#include <QPushButton>

#include <memory>
#include <string>
#include <vector>

#include "PtzPanelFixture.h"
#include "preview_playback/UiPtzPresetSettingPanel.h"

namespace ptztest {

// The PTZ settings panel, shown, on a PTZ logic object logged into the emulator's PTZ cameras; the panel
// is reloaded for the channel it is steered to, as the PTZ panel does.
class PtzPresetPanelFixture : public PtzPanelFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    void steer(int channel);
    template <typename Widget>
    Widget* child(const char* name) const {
        return panel->findChild<Widget*>(QString::fromLatin1(name));
    }
    QComboBox* list(const char* name) const { return child<QComboBox>(name); }
    QStringList entries(const char* name) const;
    // The PTZ bodies (commands and setting requests) the emulator received since the last call.
    std::vector<std::string> newBodies();
    std::vector<PtzCommand> newCommands();

    std::unique_ptr<IfPtzPanel> logic;
    std::unique_ptr<UiPtzPresetSettingPanel> panel;
    size_t seenBodies = 0;
    size_t seenCommands = 0;
};

// Whether a PTZ body is a setting write of that id.
bool writesSetting(const std::string& body, int id);

} // namespace ptztest
