#pragma once

#include "BackupRoutes.h"
#include "BuiltInDownloads.h"
#include "CameraClips.h"
#include "ControlRoutes.h"
#include "DeviceRoutes.h"
#include "DeviceState.h"
#include "EmulatorOptions.h"
#include "EventIndexRoutes.h"
#include "HttpServer.h"
#include "MediaRoutes.h"
#include "MovingSquareClips.h"
#include "NotifyStreamRegistry.h"
#include "RecordedMediaRoutes.h"
#include "RecordingRoutes.h"
#include "RequestRecorder.h"
#include "RouteTable.h"
#include "SearchRoutes.h"
#include "SettingRoutes.h"
#include "Stopper.h"
#include "ToolRoutes.h"
#include "TwoWayAudioRoutes.h"
#include "UpnpDescription.h"
#include "UpnpPublisher.h"

namespace emulator {

// The whole emulator: the server, its routes and the recorder's state.
class RecorderEmulator {
public:
    explicit RecorderEmulator(const EmulatorOptions& options);

    // Listens, prints the port line, serves until the lifetime ends or SIGTERM/SIGINT arrives
    // (both must be blocked in every thread), and returns the exit code.
    int run();

private:
    void waitForEnd() const;
    bool startUpnp();
    // Publishes the emulator with a description of its own; only warns when the machine does not allow it.
    void publishSelfDescribed();

    const EmulatorOptions& options_;
    Stopper stopper_;
    RequestRecorder recorder_;
    DeviceState state_;
    NotifyStreamRegistry streams_;
    RouteTable routes_;
    CameraClips clips_;
    MovingSquareClips squareClips_;
    DeviceRoutes deviceRoutes_;
    BuiltInDownloads builtInDownloads_;
    MediaRoutes mediaRoutes_;
    RecordingRoutes recordingRoutes_;
    ControlRoutes controlRoutes_;
    SettingRoutes settingRoutes_;
    SearchRoutes searchRoutes_;
    ToolRoutes toolRoutes_;
    TwoWayAudioRoutes twoWayAudioRoutes_;
    BackupRoutes backupRoutes_;
    EventIndexRoutes eventIndexRoutes_;
    RecordedMediaRoutes recordedMediaRoutes_;
    HttpServer server_;
    UpnpDescription ownDescription_;
    UpnpPublisher upnp_;
};

} // namespace emulator
