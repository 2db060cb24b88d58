#pragma once

// A recorder emulator seeded from a setting file, whose download folder holds the IP-camera capability files
// of protocol "P1" and whose device texts name their folders, logged in and selected in the setup tree with
// a main window registered: what the IP-camera alarm dialogs need end to end over the real settings library
// and SDK.

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QMainWindow>
#include <QRect>
#include <QUuid>

#include <memory>
#include <string>

#include "RecorderEmulatorProcess.h"
#include "ScopedDataFolder.h"
#include "SelectedRecorderSession.h"
#include "interface/setup/alarm/IfAlarmSetting.h"
#include "interface/setup/common/IfCameraSetting.h"

namespace alarmipcamemulatortest {

class AlarmIpCamEmulatorFixture : public ::testing::Test {
protected:
    // One of the camera setting blocks that the rule page reads per camera.
    using CameraBlockRead = bool (IfCameraSetting::*)(CameraSettingRecord*, const QUuid&);

    explicit AlarmIpCamEmulatorFixture(const std::string& settingFile);
    void SetUp() override;
    void TearDown() override;

    // The camera list and, for every slot in use, its primary block and that block, as the rule page reads them.
    CameraSettingList* readCameras(CameraBlockRead block);
    bool stored(const std::string& line) const;
    static void click(QAbstractItemView* view, const QRect& where);

    QMainWindow mainWindow;
    testsupport::ScopedDataFolder dataFolder;
    testsupport::RecorderEmulatorProcess emulator;
    setuptest::SelectedRecorderSession session;
    std::unique_ptr<IfCameraSetting> cameraSetting;
    std::unique_ptr<IfAlarmSetting> alarmSetting;
};

} // namespace alarmipcamemulatortest
