/*
 * Creates a device of the matching generation, carries its requests and owns its services. Create
 * probes "/webFile.txt", picks the class from the body, initializes the device and only then marks
 * it logged in; Destroy undoes this in a fixed order. Open services sit in services_ and closed
 * tool services in deferred_, both guarded by mutex_, and notifications find their target there by
 * uid. A failed request or a closed asynchronous socket is turned into a network error event, but
 * only while the device is logged in.
 */
#include "Device.h"

#include <algorithm>
#include <new>
#include <utility>

#include "ConsoleTrace.h"
#include "KyvCode.h"
#include "NewDevice.h"
#include "OldDevice.h"
#include "SdkLog.h"
#include "SimpleSocket.h"
#include "ThreadPool.h"

namespace Quor {

namespace {

constexpr int32_t kLastClassUid = 12;

enum class Generation { Current, Older, Unknown };

// The body of "/webFile.txt" tells the generation; the current generation's markers win.
Generation generationOf(const std::string& webFile) {
    if (webFile.find("Generation2012") != std::string::npos || webFile.find("K_FAMILY") != std::string::npos)
        return Generation::Current;
    if (webFile.find("[update]") != std::string::npos && webFile.find("[filesize]") != std::string::npos)
        return Generation::Older;
    return Generation::Unknown;
}

// Fetches the file into info.deviceVersion, which serves both to pick the device class and as the
// version text offered by getDeviceInfoField. The socket lives only for this one request.
int probeWebFile(DeviceInfo& info) {
    std::unique_ptr<SimpleSocket> sock(new (std::nothrow) SimpleSocket());
    if (!sock)
        return KYVCODE_E_OUT_OF_MEMORY;
    int result = sock->connect(info);
    if (result != KYVCODE_S_OKAY) {
        SDK_LOG(3, nullptr, "function sock->connect(info) return ERROR(%d)", result);
        return result;
    }
    result = sock->doHttpRequest("GET", "/webFile.txt", std::string(), nullptr, &info.deviceVersion);
    if (result != KYVCODE_S_OKAY)
        SDK_LOG(3, nullptr,
                "function sock->doHttpRequest(\"GET\", \"/webFile.txt\", std::string(), NULL, "
                "&info.deviceVersion) "
                "return ERROR(%d)",
                result);
    return result;
}

Device* newDeviceOf(const DeviceInfo& info, KyvMessageHandler messageHandler) {
    switch (generationOf(info.deviceVersion)) {
    case Generation::Current: {
        DeviceInfo current = info;
        // Only the current generation derives this flag, from the "OS=64" marker in the same text;
        // an older device keeps the value that info came with.
        current.is64BitServer = info.deviceVersion.find("OS=64") != std::string::npos ? 1 : 0;
        return new (std::nothrow) NewDevice(std::move(current), messageHandler);
    }
    case Generation::Older:
        return new (std::nothrow) OldDevice(info, messageHandler);
    case Generation::Unknown:
        break;
    }
    return nullptr;
}

} // namespace

// The pool is given the member deviceInfo_, since the parameter has been moved from by then.
Device::Device(DeviceInfo info, KyvMessageHandler messageHandler)
    : Service(messageHandler, this, ServiceClassId::kDevice), deviceInfo_(std::move(info)),
      socketPool_(deviceInfo_, this) {}

Device::~Device() = default;

int Device::Create(Device** out, const char* ip, uint16_t port, const char* user, const char* pass,
                   int32_t timeout, KyvMessageHandler messageHandler) {
    if (out == nullptr || ip == nullptr || user == nullptr || pass == nullptr)
        return KYVCODE_E_INVALID_PARAMETER;
    // No credential yet: the probe goes without an Authorization line.
    DeviceInfo info;
    info.ip = ip;
    info.port = port;
    info.user = user;
    info.pass = pass;
    info.timeout = timeout;
    int result = probeWebFile(info);
    if (result != KYVCODE_S_OKAY)
        return result;
    // Ruled out before newDeviceOf, so that a null from there can only mean that memory ran out.
    if (generationOf(info.deviceVersion) == Generation::Unknown)
        return KYVCODE_E_UNKNOWN_DEVICE_KIND;
    Device* device = newDeviceOf(info, messageHandler);
    if (device == nullptr)
        return KYVCODE_E_OUT_OF_MEMORY;
    result = device->initializeDevice();
    if (result != KYVCODE_S_OKAY) {
        SDK_LOG(3, device, "function device_->initializeDevice() return ERROR(%d)", result);
        // Destroy rather than a plain delete, so that a channel or queued work left by a half-done
        // initialization is cleared up as in a normal release.
        Destroy(device);
        return result;
    }
    // Comes after initializeDevice, so requests that fail during initialization return their code
    // to the caller without posting an event.
    device->markLoggedIn();
    *out = device;
    return KYVCODE_S_OKAY;
}

void Device::Destroy(Device* device) {
    if (device == nullptr)
        return;
    // The order matters: first the source of notifications is closed, then the queued ones are
    // removed, then the services they could reach are closed, and the device itself goes last.
    device->closeChannel();
    // Nothing new arrives now; the device's queued notifications go, and one being delivered is waited for.
    ThreadPool::instance().removeWorkOf(device);
    device->closeListedServices();
    delete device;
}

int Device::postEvent(int32_t event, void* data, int32_t code) {
    return callHandler(static_cast<KyvHandle>(static_cast<Service*>(this)), nullptr, event, data, code);
}

int Device::openService(Service** out, int32_t serviceType, KyvMessageHandler messageHandler) {
    // The lock is held through created->openService() as well, so other openings, closings and uid
    // lookups on this device wait until the service has opened or failed.
    std::lock_guard lock(mutex_);
    std::unique_ptr<Service> created;
    int result = createService(created, serviceType, messageHandler);
    if (result != KYVCODE_S_OKAY) {
        SDK_LOG(3, this, "function createService(&service_, serviceType, messageHandler) return ERROR(%d)",
                result);
        return result;
    }
    result = created->openService();
    if (result != KYVCODE_S_OKAY) {
        SDK_LOG(3, this, "function service_->openService() return ERROR(%d)", result);
        // The service was never listed; the unique_ptr deletes it on this return, and *out stays
        // unwritten.
        return result;
    }
    Service* service = created.get();
    services_.push_back(std::shared_ptr<Service>(std::move(created)));
    *out = service;
    return KYVCODE_S_OKAY;
}

int Device::closeService(Service* service) {
    std::shared_ptr<Service> closing;
    {
        std::lock_guard lock(mutex_);
        auto listed = std::find_if(services_.begin(), services_.end(),
                                   [service](const auto& entry) { return entry.get() == service; });
        if (listed == services_.end())
            return KYVCODE_E_INVALID_SERVICE_HANDLE;
        // Taking the service off the list under the lock means that no later notification finds it
        // and that a second close of the same handle gets the invalid-handle code. The close
        // itself runs after the lock is released.
        closing = std::move(*listed);
        services_.erase(listed);
    }
    closing->closeService();
    // A tool service's transfers may outlive its close: it stays alive a while on the deferred list.
    if (closing->getClassId() == ServiceClassId::kTool)
        deferToolService(std::move(closing));
    return KYVCODE_S_OKAY;
}

void Device::deferToolService(std::shared_ptr<Service> service) {
    std::lock_guard lock(mutex_);
    // At the limit the list is cut down to kDeferredKept, oldest first. These services were
    // already closed once in closeService, so a tool service must bear a second closeService call.
    if (deferred_.size() >= kDeferredLimit) {
        while (deferred_.size() > kDeferredKept) {
            deferred_.front()->closeService();
            deferred_.pop_front();
        }
    }
    deferred_.push_back(std::move(service));
}

void Device::dispatchNotify(int32_t uid, const char* data, int32_t size) {
    // A null data pointer stands for a failure; size is passed on in both cases as the event's
    // code.
    const int32_t event = data != nullptr ? KYVCODE_M_NETWORK_HTTP_CONTENT : KYVCODE_M_NETWORK_ERROR;
    // Uid 0 addresses the device itself.
    if (uid == 0) {
        onNotify(event, data, size);
        return;
    }
    // The shared_ptr keeps the service alive during the call even if another thread closes it
    // meanwhile, and mutex_ is no longer held while onNotify runs.
    if (std::shared_ptr<Service> target = findNotifyTarget(uid))
        target->onNotify(event, data, size);
}

std::shared_ptr<Service> Device::findNotifyTarget(int32_t uid) const {
    std::lock_guard lock(mutex_);
    auto matches = [uid](const std::shared_ptr<Service>& service) {
        // Uids up to 12 name a class and larger ones a single service: 3 finds the first listed
        // service with class id 3, 40 the one with serial id 40.
        return uid > kLastClassUid ? service->getSerialId() == uid : service->getClassId() == uid;
    };
    if (uid < 0)
        return nullptr;
    auto found = std::find_if(services_.begin(), services_.end(), matches);
    return found != services_.end() ? *found : nullptr;
}

int Device::doHttpGetRequest(const std::string& url, std::string* responseContent) {
    return doRequest(RequestKind::Get, "GET", url, std::string(), nullptr, responseContent);
}

int Device::doHttpGetRequestWithHeader(const std::string& url, std::string* responseHeader,
                                       std::string* responseContent) {
    return doRequest(RequestKind::GetWithHeader, "GET", url, std::string(), responseHeader, responseContent);
}

int Device::doHttpPostRequest(const std::string& url, const std::string& content,
                              std::string* responseContent) {
    return doRequest(RequestKind::Post, "POST", url, content, nullptr, responseContent);
}

int Device::doHttpPostRequestWithHeader(const std::string& url, const std::string& content,
                                        std::string* responseHeader, std::string* responseContent) {
    return doRequest(RequestKind::PostWithHeader, "POST", url, content, responseHeader, responseContent);
}

int Device::doAliveRequest() {
    // "ALIVE" is also the text doRequest compares with to tell this request from the others, so
    // the two must stay the same.
    return doRequest(RequestKind::Get, "GET", "ALIVE", std::string(), nullptr, nullptr,
                     SimpleSocket::Clock::now() + kAliveLimit);
}

int Device::doRequest(RequestKind kind, const char* method, const std::string& url,
                      const std::string& content, std::string* responseHeader, std::string* responseContent,
                      SimpleSocket::Clock::time_point deadline) {
    int result = socketPool_.doHttpRequest(method, url, content, responseHeader, responseContent, deadline);
    // Without a login the caller gets the code but no event is posted, so after the login is lost,
    // further failures stay quiet.
    if (result == KYVCODE_S_OKAY || !isLoggedIn())
        return result;
    if (url == "ALIVE") {
        ConsoleTrace::print("url %d == %s\n", static_cast<int>(kind), url.c_str());
        loseLogin();
        // The recorder counts as lost: a request still waiting on it ends now, not at the login's time-out,
        // so that the release of the device is not held up by it.
        closeAllSockets();
    }
    // Reached for every failed request made while logged in. Only a failed "ALIVE" ends the login;
    // another failed request is reported and leaves it standing.
    postEvent(KYVCODE_M_NETWORK_ERROR, const_cast<char*>(url.c_str()), result);
    return result;
}

void Device::closeAllSockets() {
    socketPool_.closeAllSockets();
}

int Device::releaseAsyncSocket(SimpleAsyncSocket* socket) {
    // Looked at before it goes back: the next user may reconnect it at once.
    const bool closed = socket != nullptr && !socket->isOpen();
    int result = socketPool_.releaseAsyncSocket(socket);
    if (result != KYVCODE_S_OKAY)
        return result;
    // loseLogin is true only for the call that ended the login, so several sockets found closed at
    // once post a single disconnect event.
    if (closed && isLoggedIn() && loseLogin())
        postEvent(KYVCODE_M_NETWORK_ERROR, nullptr, KYVCODE_E_NETWORK_DISCONNECT);
    return KYVCODE_S_OKAY;
}

// Hands out pointers into deviceInfo_ itself, not copies: they are valid only as long as the
// device lives and the field's text is not reassigned. The type behind the pointer depends on the
// field, characters for the texts and a number for the others; an unknown type gives null.
void* Device::getDeviceInfoField(uint32_t type) {
    switch (type) {
    case KYV_DEVICE_INFO_IP:
        return deviceInfo_.ip.data();
    case KYV_DEVICE_INFO_PORT:
        return &deviceInfo_.port;
    case KYV_DEVICE_INFO_USER:
        return deviceInfo_.user.data();
    case KYV_DEVICE_INFO_PASSWORD:
        return deviceInfo_.pass.data();
    case KYV_DEVICE_INFO_TIMEOUT:
        return &deviceInfo_.timeout;
    case KYV_DEVICE_INFO_VERSION:
        return deviceInfo_.deviceVersion.data();
    case KYV_DEVICE_INFO_SERVER_OS:
        return &deviceInfo_.serverOs;
    case KYV_DEVICE_INFO_IS_64BIT_SERVER:
        return &deviceInfo_.is64BitServer;
    default:
        return nullptr;
    }
}

bool Device::loseLogin() {
    // The exchange returns the earlier state in one atomic step, so of several threads that notice
    // the loss only one gets true.
    return loginFlag_.exchange(kLoginLost) == kLoggedIn;
}

void Device::markLoggedIn() {
    // Only kNotLoggedIn can turn into kLoggedIn; a lost login is not revived by a later call.
    int32_t expected = kNotLoggedIn;
    loginFlag_.compare_exchange_strong(expected, kLoggedIn);
}

size_t Device::serviceCount() const {
    std::lock_guard lock(mutex_);
    return services_.size();
}

size_t Device::deferredServiceCount() const {
    std::lock_guard lock(mutex_);
    return deferred_.size();
}

void Device::closeListedServices() {
    std::vector<std::shared_ptr<Service>> listed;
    std::deque<std::shared_ptr<Service>> deferred;
    {
        // Both lists are emptied under the lock and closed outside it, so closeService runs
        // without mutex_ held and uid lookups already find nothing.
        std::lock_guard lock(mutex_);
        listed.swap(services_);
        deferred.swap(deferred_);
    }
    for (const auto& service : listed)
        service->closeService();
    // Drops the list's hold on the open services before the deferred ones are closed.
    listed.clear();
    for (const auto& service : deferred)
        service->closeService();
}

} // namespace Quor
