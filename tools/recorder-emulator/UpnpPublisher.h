#pragma once

#include <string>

#include <upnp/upnp.h>
// libupnp's list.h replaces offsetof with a form that is no constant expression; whatever is compiled after
// this header gets the compiler's own back.
#undef offsetof
#define offsetof(type, member) __builtin_offsetof(type, member)

namespace emulator {

// Publishes the recorder as a UPnP root device on one local address, as a recorder on a network does:
// the UPnP library answers searches, serves the description file from its web server and repeats the
// alive advertisements every second until `stop`.
class UpnpPublisher {
public:
    UpnpPublisher() = default;
    ~UpnpPublisher();
    UpnpPublisher(const UpnpPublisher&) = delete;
    UpnpPublisher& operator=(const UpnpPublisher&) = delete;

    // False, with the reason in `error`, when the library or the device cannot be started.
    bool start(const std::string& address, const std::string& descriptionPath, std::string& error);
    void stop();

private:
    static int onEvent(Upnp_EventType type, const void* event, void* cookie);

    bool libraryStarted_ = false;
    bool deviceRegistered_ = false;
    UpnpDevice_Handle device_ = -1;
};

} // namespace emulator
