#pragma once

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include <memory>
#include <string>
#include <vector>

#include "PtzPanelFixture.h"
#include "preview_playback/UiPtzPanel.h"
#include "search/UiMultiComboBox.h"

namespace ptztest {

// The PTZ pad over the PTZ fixture's emulator and camera tree, with what the tests look at: its controls by
// name and the PTZ commands and setting writes the emulator received since the last look.
class PtzPadFixture : public PtzPanelFixture {
protected:
    void TearDown() override;

    // Starts the emulator (with extra options) and makes the pad.
    void openPad(std::vector<std::string> extra = {});
    // The pad's channel change as the main window sends it.
    void steer(int channel, bool force = false) { pad->onChangeChannel(0, channel, force, true); }
    // Rewrites the "TotalPresetNum" of the camera "XYZ" "M1" in the data folder.
    void setTotalPresets(int presets) const;

    QPushButton* button(const char* name) const { return child<QPushButton>(name); }
    QComboBox* combo(const char* name) const { return child<QComboBox>(name); }
    UiMultiComboBox* groups() const { return child<UiMultiComboBox>("cbxPresetGroup"); }
    QLabel* channelLabel() const { return child<QLabel>("labelPtzCh"); }
    QWidget* container() const { return child<QWidget>("widget"); }
    QStringList entries(const QComboBox* box) const;
    QStringList groupEntries() const;
    // The list inside the group box's pop-up.
    QListWidget* groupList() const;

    // Request names of the PTZ commands received since the last call.
    std::vector<int> newCommands();
    // Setting writes of the PTZ path received since the last call.
    std::vector<std::string> newSettingWrites();

    std::unique_ptr<UiPtzPanel> pad;

    template <class Widget>
    Widget* child(const char* name) const {
        auto* found = pad->findChild<Widget*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

private:
    size_t commandsSeen = 0;
    size_t settingsSeen = 0;
};

} // namespace ptztest
