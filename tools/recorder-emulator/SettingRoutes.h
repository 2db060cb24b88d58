#pragma once

#include <string>

#include "DeviceState.h"
#include "EmulatorOptions.h"
#include "NotifyStreamRegistry.h"
#include "PtzCommandStatus.h"
#include "RouteTable.h"
#include "SettingDocument.h"
#include "SettingStore.h"

namespace emulator {

// The settings conversation of "/Quor/SettingService" and "/Quor/PTZService" (each path with a
// store of its own), the PTZ commands, and the control paths that seed and list the stores. A setting action
// on "/Quor/SettingService" that the recorder does not know is refused with 400 (see
// RecorderAnswerOptions); once a camera's connection settings are applied, the recorder tells the client's
// notify stream that the camera is connected (Notify 45, Item 26 = 1000001).
class SettingRoutes {
public:
    SettingRoutes(const EmulatorOptions& options, const DeviceState& state, NotifyStreamRegistry& streams);

    void install(RouteTable& routes);
    // The store of "/Quor/SettingService".
    const SettingStore& settingStore() const { return settings_; }

private:
    void settingService(Exchange& exchange);
    void ptzService(Exchange& exchange);
    void seed(Exchange& exchange);
    void list(Exchange& exchange);
    void choosePtzStatus(Exchange& exchange);

    // Parses the body of a logged-in client's request; otherwise answers 401 or 400 and returns false.
    bool readRequest(Exchange& exchange, SettingDocument& document) const;
    // Answers every Request: empty Items read, the others are written.
    void converse(Exchange& exchange, const SettingDocument& document, SettingStore& store);
    void acknowledgeCommand(Exchange& exchange, const SettingDocument& document);
    void announceCameraConnections(const Exchange& exchange, const SettingDocument& document);
    SettingStore& storeOf(const Exchange& exchange);

    const DeviceState& state_;
    NotifyStreamRegistry& streams_;
    const EmulatorOptions& emulatorOptions_;
    const SettingOptions& options_;
    // SettingResponder::analogModelOf the options, which stay as parsed.
    const std::string analogModel_;
    SettingStore settings_;
    SettingStore ptzSettings_;
    PtzCommandStatus ptzStatus_;
};

} // namespace emulator
