#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "LiveCameraPage.h"
#include "MainWindowFixture.h"
#include "RecorderEmulatorProcess.h"

class DVRConnectManager;

namespace mainwindowtest {

// The window logged in as the administrator, in live view with the recorder emulator's four cameras on a
// four-port page, all of them playing; the emulator records every request it gets.
class FourLiveCamerasFixture : public MainWindowFixture {
protected:
    static constexpr int kCameras = 4;

    void SetUp() override;
    // The streams go before the window: the connection manager's close waits for their handles.
    void TearDown() override;
    // Options beyond the four cameras, the account and the record.
    virtual std::vector<std::string> emulatorOptions() const { return {}; }

    std::vector<int> liveRequests() const;
    // Every camera asks the recorder for more of its live video.
    bool streamsGrow() const;
    // No camera has asked for anything for three seconds.
    bool streamsStop() const;

    const std::string recordPath = dataFolder.path() + "/live.record";
    std::unique_ptr<testsupport::RecorderEmulatorProcess> emulator;
    StoredRecorder recorder;
    DVRConnectManager* manager = nullptr;
    std::atomic<bool> connected{false};
    std::vector<ViewPortChannelInfo> nodes;
};

} // namespace mainwindowtest
