#pragma once

#include <gtest/gtest.h>

#include <QMainWindow>
#include <QMutex>
#include <QTreeView>

#include <memory>
#include <string>
#include <vector>

#include "RecorderEmulatorProcess.h"
#include "ScopedDataFolder.h"
#include "SelectedRecorderSession.h"
#include "interface/preview_playback/IfPtzPanel.h"
#include "preview_playback/UiPreviewCameraTreeModel.h"

namespace ptztest {

// One PTZ command as the emulator received it: its Request name and Items.
struct PtzCommand {
    int request = 0;
    std::vector<std::pair<int, std::string>> items;
};

// The recorder emulator with PTZ cameras (tests/data/ptz) logged in through the connection manager, the live
// view's camera tree holding them and registered with UiGlobalHolder, the IP cameras' capability files in
// the data folder, and a PTZ logic object reading the tree. Camera 0 is analog, 1 to 5 IP cameras.
class PtzPanelFixture : public ::testing::Test {
protected:
    static constexpr int kAnalog = 0;
    static constexpr int kXyzM1 = 1;
    static constexpr int kOnvif = 2;
    static constexpr int kPtzOff = 3;
    static constexpr int kXyzM2 = 4;
    static constexpr int kEscaping = 5;
    static constexpr int kNotInTree = 9;

    void SetUp() override;
    void TearDown() override;

    // Starts the emulator with the recorder of the data folder and connects it.
    void open(std::vector<std::string> extra = {});
    std::unique_ptr<IfPtzPanel> makePanel() const;

    std::vector<std::string> ptzBodies() const;
    // Requests of the PTZ path other than commands: the settings conversation.
    std::vector<std::string> ptzSettingBodies() const;
    std::vector<PtzCommand> ptzCommands() const;
    // Requests of any path that fetched a file.
    int downloads() const;
    // Whether the PTZ store holds exactly that line.
    bool storedPtz(const std::string& line) const;
    void choosePtzStatus(int request, int status) const;

    std::string dataFile(const std::string& name) const { return dataFolder.dataFile(name); }

    testsupport::ScopedDataFolder dataFolder;
    std::string recordPath = dataFolder.path() + "/requests.record";
    std::unique_ptr<testsupport::RecorderEmulatorProcess> emulator;
    setuptest::SelectedRecorderSession session;
    QMainWindow mainWindow;
    QMutex treeLock;
    std::unique_ptr<UiPreviewCameraTreeModel> model;
    QTreeView treeView;
};

} // namespace ptztest
