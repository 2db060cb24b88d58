#pragma once

// A camera tab end to end: the real settings library over the real SDK, logged into a recorder emulator
// through the connection manager with the recorder selected in the setup tree. Camera 0 is an advanced
// camera whose capability file is a fixture; the emulator records what the tab sends.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "RecorderEmulatorProcess.h"
#include "ScopedDataFolder.h"
#include "ScratchFolder.h"
#include "SelectedRecorderSession.h"
#include "interface/setup/camera/IfCameraIpCamAdvCapability.h"
#include "interface/setup/camera/IfCameraIpCamRegionImage.h"
#include "interface/setup/common/IfCameraSetting.h"

class UiCameraBaseTabWidget;

namespace cameratabstest {

class CameraTabAgainstEmulator : public ::testing::Test {
protected:
    void TearDown() override;

    // Starts the emulator with these options besides the login and the record, and logs in.
    void open(std::vector<std::string> options);
    // The same, with a grey region picture of camera 0 of that name (which gives its visual range) served
    // from the download folder.
    void openWithRegionPicture(std::vector<std::string> options,
                               const std::string& pictureName = "cam0-1920-1080.jpg");
    // Hands camera 0 and its reader to the form as the page does, shows it and refreshes it.
    void enter(UiCameraBaseTabWidget& form);
    // As the page: every showImage(true) of the form fetches camera 0's picture before the emit returns.
    void fetchPictureOnRequest(UiCameraBaseTabWidget& form);
    // The settings requests that carry a Request of this block for camera 0.
    std::vector<std::string> blockRequestsOfCamera0(int block) const;

    testsupport::ScopedDataFolder dataFolder;
    testsupport::ScratchFolder scratch;
    std::string recordPath = scratch.file("requests.record");
    std::unique_ptr<testsupport::RecorderEmulatorProcess> emulator;
    setuptest::SelectedRecorderSession session;
    // Made once the manager runs.
    std::unique_ptr<IfCameraSetting> setting;
    std::unique_ptr<IfCameraIpCamAdvCapability> capability = std::make_unique<IfCameraIpCamAdvCapability>();
    std::unique_ptr<IfCameraIpCamRegionImage> regionImage;
    // Deleted before the session closes.
    std::unique_ptr<UiCameraBaseTabWidget> tab;
};

} // namespace cameratabstest
