#include "UpnpPublisher.h"

#include <filesystem>

#include <upnp/upnptools.h>

namespace emulator {

namespace {

// The shortest expiry the library takes; it then re-advertises every second.
constexpr int kAdvertisementExpiry = 1;
// Away from the library's default port, which a searching client on the same host takes for itself.
constexpr unsigned short kServerPort = 49200;

std::string failure(const char* step, int code) {
    return std::string(step) + " failed: " + UpnpGetErrorMessage(code);
}

} // namespace

UpnpPublisher::~UpnpPublisher() {
    stop();
}

bool UpnpPublisher::start(const std::string& address, const std::string& descriptionPath, std::string& error) {
    const std::filesystem::path description(descriptionPath);
    int code = UpnpInit(address.c_str(), kServerPort);
    if (code != UPNP_E_SUCCESS) {
        error = failure("UpnpInit", code);
        return false;
    }
    libraryStarted_ = true;
    code = UpnpSetWebServerRootDir(description.parent_path().c_str());
    if (code != UPNP_E_SUCCESS) {
        error = failure("UpnpSetWebServerRootDir", code);
        return false;
    }
    const std::string url = "http://" + address + ":" + std::to_string(UpnpGetServerPort()) + "/" +
                            description.filename().string();
    code = UpnpRegisterRootDevice(url.c_str(), &UpnpPublisher::onEvent, this, &device_);
    if (code != UPNP_E_SUCCESS) {
        error = failure("UpnpRegisterRootDevice", code);
        return false;
    }
    deviceRegistered_ = true;
    code = UpnpSendAdvertisement(device_, kAdvertisementExpiry);
    if (code != UPNP_E_SUCCESS) {
        error = failure("UpnpSendAdvertisement", code);
        return false;
    }
    return true;
}

void UpnpPublisher::stop() {
    if (deviceRegistered_)
        UpnpUnRegisterRootDevice(device_);
    deviceRegistered_ = false;
    if (libraryStarted_)
        UpnpFinish();
    libraryStarted_ = false;
}

// Searches are answered by the library itself; a recorder has no other event to handle here.
int UpnpPublisher::onEvent(Upnp_EventType, const void*, void*) {
    return 0;
}

} // namespace emulator
