/*
 * Runs a UPnP search and turns its answers into recorder events. Starting brings up the library,
 * registers the object as the event cookie and sends the search; a failing step undoes those
 * before it. Each accepted discovery is filtered by address, then its description is fetched and
 * checked before the handler is called. The list of seen addresses is the state that discoveries
 * change, and it has its own lock.
 */
#include "DeviceSearch.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <new>

#include "DescriptionDownload.h"
#include "DeviceDescription.h"
#include "KyvCode.h"
#include "SdkLog.h"

namespace Quor {

namespace {

constexpr std::size_t kReservedAddresses = 30;

// The dotted text of an IPv4 answerer; false for any other kind of address.
bool addressText(const sockaddr_storage* address, char (&text)[32]) {
    // Answers over IPv6 are dropped here, so the 32 bytes need to hold only dotted IPv4 text, at
    // most 15 characters and the terminator.
    if (address == nullptr || address->ss_family != AF_INET)
        return false;
    const auto* ipv4 = reinterpret_cast<const sockaddr_in*>(address);
    return inet_ntop(AF_INET, &ipv4->sin_addr, text, sizeof text) != nullptr;
}

} // namespace

DeviceSearch::DeviceSearch(KyvMessageHandler messageHandler) : messageHandler_(messageHandler) {
    seen_.reserve(kReservedAddresses);
}

int DeviceSearch::start(KyvHandle* out, KyvMessageHandler messageHandler) {
    if (out == nullptr)
        return KYVCODE_E_INVALID_PARAMETER;
    *out = nullptr;
    // A search already running holds the library: it is neither disturbed nor shut down here.
    if (UpnpInit2(nullptr, 0) != UPNP_E_SUCCESS)
        return 0;
    auto* search = new (std::nothrow) DeviceSearch(messageHandler);
    if (search == nullptr) {
        UpnpFinish();
        return 0;
    }
    // The object is the cookie of the callback, so it must exist before registration and may be
    // deleted only after the library is shut down.
    if (UpnpRegisterClient(&DeviceSearch::onEvent, search, &search->client_) != UPNP_E_SUCCESS) {
        UpnpFinish();
        delete search;
        return 0;
    }
    if (UpnpSearchAsync(search->client_, kWaitSeconds, kSearchTarget, search) != UPNP_E_SUCCESS) {
        UpnpUnRegisterClient(search->client_);
        UpnpFinish();
        delete search;
        return 0;
    }
    *out = search;
    return KYVCODE_S_OKAY;
}

// The order matters: unregister, shut down, then delete. The handle is cast without a check beyond
// null, so it must come from start and be stopped once.
int DeviceSearch::stop(KyvHandle handle) {
    if (handle == nullptr)
        return KYVCODE_E_INVALID_DEVICE_SEARCH_HANDLE;
    auto* search = static_cast<DeviceSearch*>(handle);
    UpnpUnRegisterClient(search->client_);
    // Shutting down waits for the library's threads, so no event reaches the object after this.
    UpnpFinish();
    delete search;
    return KYVCODE_S_OKAY;
}

int DeviceSearch::onEvent(Upnp_EventType type, const void* event, void* cookie) {
    if (type != UPNP_DISCOVERY_SEARCH_RESULT && type != UPNP_DISCOVERY_ADVERTISEMENT_ALIVE)
        return 0;
    if (event == nullptr || cookie == nullptr)
        return 0;
    static_cast<DeviceSearch*>(cookie)->onDiscovery(static_cast<const UpnpDiscovery*>(event));
    return 0;
}

void DeviceSearch::onDiscovery(const UpnpDiscovery* discovery) {
    const char* location = UpnpDiscovery_get_Location_cstr(discovery);
    // Without a handler nobody could receive a result, so the download is spared; examine relies
    // on this and calls the handler unchecked.
    if (location == nullptr || location[0] == '\0' || messageHandler_ == nullptr)
        return;
    char address[32];
    if (!addressText(UpnpDiscovery_get_DestAddr(discovery), address))
        return;
    if (firstSighting(location, address))
        examine(location, address);
}

// The address is recorded before its description is fetched, so a second answer from it returns
// false even while the first is being examined, or after that examination failed. The lock ends
// with this method and is not held during the download.
bool DeviceSearch::firstSighting(const char* location, const char* address) {
    std::lock_guard<std::mutex> lock(seenMutex_);
    SDK_LOG(0, nullptr, "discover device(%s), at %s", location, address);
    for (const std::string& seen : seen_) {
        if (seen == address)
            return false;
    }
    seen_.emplace_back(address);
    return true;
}

void DeviceSearch::examine(const char* location, const char* address) {
    DeviceDescription description(DescriptionDownload::fetch(location, address));
    if (!description.isRecorder())
        return;
    const char* friendlyName = description.value("friendlyName");
    const char* modelName = description.value("modelName");
    const char* controlUrl = description.value("controlURL");
    if (friendlyName == nullptr || modelName == nullptr || controlUrl == nullptr)
        return;
    const std::optional<uint32_t> port = DeviceDescription::controlUrlPort(controlUrl);
    if (!port)
        return;
    SDK_LOG(2, nullptr, "discover QuorNVR(%s:%s)@%s:%d, at %s", friendlyName, modelName, address,
            static_cast<int>(*port), address);
    // The result only points at texts owned by description and at the caller's address buffer.
    // They are valid until the handler returns, so a handler must copy what it keeps.
    KyvDeviceSearchResult result{friendlyName, modelName, address, *port};
    messageHandler_(nullptr, nullptr, KYVCODE_M_DEVICE_SEARCH_RESULT, &result, 0);
}

} // namespace Quor
