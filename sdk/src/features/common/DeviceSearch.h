#pragma once

#include <mutex>
#include <string>
#include <vector>

#include <upnp/upnp.h>
// libupnp's list.h replaces offsetof with a form that is no constant expression; whatever is compiled after
// this header gets the compiler's own back.
#undef offsetof
#define offsetof(type, member) __builtin_offsetof(type, member)

#include "QuorSDK.h"

namespace Quor {

// A UPnP search for recorders, behind the search handle. The UPnP library is started for the search and
// shut down by its stop, so one search runs at a time. Answers and alive advertisements arrive on the
// library's threads; each answering address is examined once, and a recorder found there goes to the
// caller's handler as event 4050002.
class DeviceSearch {
public:
    static constexpr char kSearchTarget[] = "urn:schemas-upnp-org:device:QuorNVR:1";
    static constexpr int kWaitSeconds = 80;

    static int start(KyvHandle* out, KyvMessageHandler messageHandler);
    static int stop(KyvHandle search);

private:
    explicit DeviceSearch(KyvMessageHandler messageHandler);

    static int onEvent(Upnp_EventType type, const void* event, void* cookie);
    void onDiscovery(const UpnpDiscovery* discovery);
    // True the first time an address is met during this search.
    bool firstSighting(const char* location, const char* address);
    void examine(const char* location, const char* address);

    UpnpClient_Handle client_ = -1;
    // Guards the addresses already seen.
    std::mutex seenMutex_;
    std::vector<std::string> seen_;
    KyvMessageHandler messageHandler_;
};

} // namespace Quor
