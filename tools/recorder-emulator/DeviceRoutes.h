#pragma once

#include <string>

#include "DeviceState.h"
#include "EmulatorOptions.h"
#include "NotifyStreamRegistry.h"
#include "RouteTable.h"

namespace emulator {

class XmlMessage;

// The recorder's own paths: the generation probe, login with its notify stream, register,
// logout and the alive check.
class DeviceRoutes {
public:
    DeviceRoutes(const EmulatorOptions& options, DeviceState& state, NotifyStreamRegistry& streams)
        : options_(options), state_(state), streams_(streams) {}

    void install(RouteTable& routes);

private:
    void webFile(Exchange& exchange);
    void login(Exchange& exchange);
    void registerClient(Exchange& exchange);
    void logout(Exchange& exchange);
    void alive(Exchange& exchange);

    // The client id of the request's session; answers 401 and returns empty when there is none.
    std::string requireSession(Exchange& exchange);
    // Parses the body and checks its `Action` and section names; answers 400 when they do not fit.
    bool requireMessage(Exchange& exchange, XmlMessage& message, int actionName, int sectionName);
    std::string registerReply() const;
    NotifyTiming notifyTiming() const;

    const EmulatorOptions& options_;
    DeviceState& state_;
    NotifyStreamRegistry& streams_;
};

} // namespace emulator
