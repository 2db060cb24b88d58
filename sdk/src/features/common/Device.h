#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "DeviceInfo.h"
#include "QuorSDK.h"
#include "Service.h"
#include "SocketPool.h"

namespace Quor {

// One logged-in recorder: its connection record, the services opened on it, the socket pool through
// which every request of the device and its services goes, and the routing of its notifications.
// A device exists only logged in: Create either returns an initialised device or none.
class Device : public Service {
public:
    // Closed tool services stay alive on the deferred list; at this many the oldest go, down to
    // kDeferredKept.
    static constexpr size_t kDeferredLimit = 40;
    static constexpr size_t kDeferredKept = 20;
    // The alive check is bounded by this, not by the device's time-out: the client's status check waits
    // for it, and a stopped recorder must not hold that for the login's time-out.
    static constexpr std::chrono::seconds kAliveLimit{5};

    // Probes the recorder's "/webFile.txt", builds the device of its generation and initialises it.
    // 1 with `*out` set; 1004 for a null argument, a network code, 4002002 for no recorder, 0 for an
    // older-generation recorder, or the login's code.
    static int Create(Device** out, const char* ip, uint16_t port, const char* user, const char* pass,
                      int32_t timeout, KyvMessageHandler messageHandler);
    // Logs out, ends the notify channel, drops the device's notifications (waiting for one being
    // delivered), closes and destroys its services, and deletes the device.
    static void Destroy(Device* device);

    using Service::closeService;
    using Service::openService;

    virtual int initializeDevice() = 0;
    // 1 when the recorder answers within kAliveLimit; 1002 once the login is lost.
    virtual int isAlive() = 0;
    // 1 with the new service; 0 for a type outside 1 to 12, 1003 for a type whose class is not
    // available, 1005 out of memory.
    virtual int createService(std::unique_ptr<Service>& out, int32_t serviceType,
                              KyvMessageHandler messageHandler) = 0;

    // The device's own events: (device, null, event, data, code) to its handler.
    int postEvent(int32_t event, void* data, int32_t code) override;

    // Creates and opens a service and lists it; `*out` is set on 1.
    int openService(Service** out, int32_t serviceType, KyvMessageHandler messageHandler);
    // 4003001 when the service is not listed on this device; else closes it and returns 1.
    int closeService(Service* service);
    // Hands a notification to the device (uid 0), the service of that class (1 to 12) or the service of
    // that serial id (above 12); event 4000015 with text, 4000017 without. Unmatched ones are dropped.
    void dispatchNotify(int32_t uid, const char* data, int32_t size);

    // Requests of the device and its services. 1, a network code, or 4001000 + HTTP status. A failure on
    // a logged-in device is also posted to the application as 4000017 with the url.
    int doHttpGetRequest(const std::string& url, std::string* responseContent);
    int doHttpGetRequestWithHeader(const std::string& url, std::string* responseHeader,
                                   std::string* responseContent);
    int doHttpPostRequest(const std::string& url, const std::string& content, std::string* responseContent);
    int doHttpPostRequestWithHeader(const std::string& url, const std::string& content,
                                    std::string* responseHeader, std::string* responseContent);
    // The "ALIVE" GET, over within kAliveLimit (4000007 when the recorder has not answered by then, the
    // wait for the socket included). A failed alive check ends the login and the pooled connections: the
    // device's requests in progress fail at once.
    int doAliveRequest();
    // Ends the pooled connections; requests in progress fail at once, later ones reconnect.
    void closeAllSockets();
    // Long answers (list fetches, downloads) take the asynchronous socket with
    // getSocketPool().acquireAsyncSocket and give it back here: 1, or 1004 when it is not the pool's
    // socket in use. A socket that comes back closed ends the login (4000017 with 4000008).
    int releaseAsyncSocket(SimpleAsyncSocket* socket);
    SocketPool& getSocketPool() { return socketPool_; }

    DeviceInfo& getDeviceInfo() { return deviceInfo_; }
    const DeviceInfo& getDeviceInfo() const { return deviceInfo_; }
    // The address of the field an info type of kyvGetDeviceInfo names; null for an unknown type.
    void* getDeviceInfoField(uint32_t type);

    bool isLoggedIn() const { return loginFlag_.load() == kLoggedIn; }
    // The login is over for good (channel lost or ended, alive check failed); true when it was on.
    bool loseLogin();

    size_t serviceCount() const;
    size_t deferredServiceCount() const;

protected:
    Device(DeviceInfo info, KyvMessageHandler messageHandler);
    ~Device() override;

    // Ends whatever keeps the login (logout, notify channel) before the device goes.
    virtual void closeChannel() {}
    // Sets the login on, unless it was lost meanwhile.
    void markLoggedIn();

private:
    enum : int32_t { kNotLoggedIn = 0, kLoggedIn = 1, kLoginLost = 2 };

    // Which request operation fails: the number of its console line.
    enum class RequestKind : int { GetWithHeader = 0, Get = 1, PostWithHeader = 2, Post = 3 };

    int doRequest(RequestKind kind, const char* method, const std::string& url, const std::string& content,
                  std::string* responseHeader, std::string* responseContent,
                  SimpleSocket::Clock::time_point deadline = SimpleSocket::kNoDeadline);
    void closeListedServices();
    std::shared_ptr<Service> findNotifyTarget(int32_t uid) const;
    void deferToolService(std::shared_ptr<Service> service);

    DeviceInfo deviceInfo_;
    std::atomic<int32_t> loginFlag_{kNotLoggedIn};
    // Guards both lists. Services are shared with deliveries of notifications in progress, so that a
    // service closed meanwhile lives until its delivery returns.
    mutable std::mutex mutex_;
    std::vector<std::shared_ptr<Service>> services_;
    std::deque<std::shared_ptr<Service>> deferred_;
    SocketPool socketPool_;
};

} // namespace Quor
