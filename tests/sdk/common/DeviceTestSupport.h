#pragma once

// Helpers of the device tests: a message handler that records what reaches it, a service class that
// tests stand in for the real classes of a service type, and a device of no generation.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "Device.h"
#include "KyvCode.h"
#include "QuorSDK.h"
#include "Service.h"
#include "ServiceFactory.h"

namespace devicetest {

using namespace std::chrono_literals;

// Far beyond any honest wait, so that a loaded machine never trips it.
constexpr auto kPatience = 60s;

struct RecordedEvent {
    KyvHandle device = nullptr;
    KyvHandle service = nullptr;
    int32_t event = 0;
    int32_t code = 0;
    bool hasData = false;
    std::string text; // the data of events that carry text (4000017 with a url, 1010)
};

// Everything that reaches the message handlers of a test process.
class EventLog {
public:
    static EventLog& instance() {
        static EventLog log;
        return log;
    }

    static int32_t handler(KyvHandle device, KyvHandle service, int32_t event, void* data, int32_t code) {
        RecordedEvent recorded{device, service, event, code, data != nullptr, {}};
        if (data != nullptr && (event == KYVCODE_M_NETWORK_ERROR || event == KYVCODE_M_LOG))
            recorded.text = static_cast<const char*>(data);
        EventLog& log = instance();
        {
            std::lock_guard lock(log.mutex_);
            log.events_.push_back(recorded);
        }
        log.changed_.notify_all();
        return 0;
    }

    // Events of one kind posted for a device (and its services); log lines aside.
    std::vector<RecordedEvent> of(KyvHandle device, int32_t event) const {
        std::lock_guard lock(mutex_);
        std::vector<RecordedEvent> found;
        for (const RecordedEvent& recorded : events_)
            if (recorded.device == device && recorded.event == event)
                found.push_back(recorded);
        return found;
    }

    // Events of one kind, whoever they were posted for.
    std::vector<RecordedEvent> ofEvent(int32_t event) const {
        std::lock_guard lock(mutex_);
        std::vector<RecordedEvent> found;
        for (const RecordedEvent& recorded : events_)
            if (recorded.event == event)
                found.push_back(recorded);
        return found;
    }

    void clear() {
        std::lock_guard lock(mutex_);
        events_.clear();
    }

    bool waitForCount(KyvHandle device, int32_t event, size_t count,
                      std::chrono::milliseconds timeout = kPatience) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, timeout, [&] { return countLocked(device, event) >= count; });
    }

private:
    size_t countLocked(KyvHandle device, int32_t event) const {
        size_t count = 0;
        for (const RecordedEvent& recorded : events_)
            count += recorded.device == device && recorded.event == event ? 1 : 0;
        return count;
    }

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<RecordedEvent> events_;
};

struct DeliveredNotification {
    int32_t serialId = 0;
    int32_t classId = 0;
    int32_t event = 0;
    bool hasText = false;
    std::string text;
    int32_t size = 0;
};

// Notifications that reached the services (and test devices) of a test process, in delivery order.
class NotifyLog {
public:
    static NotifyLog& instance() {
        static NotifyLog log;
        return log;
    }

    void record(int32_t serialId, int32_t classId, int32_t event, const char* data, int32_t size) {
        {
            std::lock_guard lock(mutex_);
            delivered_.push_back(
                {serialId, classId, event, data != nullptr, data ? std::string(data, size) : "", size});
        }
        changed_.notify_all();
    }

    void clear() {
        std::lock_guard lock(mutex_);
        delivered_.clear();
    }

    std::vector<DeliveredNotification> all() const {
        std::lock_guard lock(mutex_);
        return delivered_;
    }

    std::vector<DeliveredNotification> to(int32_t serialId) const {
        std::vector<DeliveredNotification> found;
        for (const DeliveredNotification& delivered : all())
            if (delivered.serialId == serialId)
                found.push_back(delivered);
        return found;
    }

    // Waits until `count` notifications have been delivered to `serialId`.
    bool waitForCount(int32_t serialId, size_t count, std::chrono::milliseconds timeout = kPatience) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, timeout, [&] {
            size_t found = 0;
            for (const DeliveredNotification& delivered : delivered_)
                found += delivered.serialId == serialId ? 1 : 0;
            return found >= count;
        });
    }

    // Waits until a notification whose text contains `needle` has been delivered to `serialId`.
    bool waitForText(int32_t serialId, const std::string& needle,
                     std::chrono::milliseconds timeout = kPatience) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, timeout, [&] {
            for (const DeliveredNotification& delivered : delivered_)
                if (delivered.serialId == serialId && delivered.text.find(needle) != std::string::npos)
                    return true;
            return false;
        });
    }

private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<DeliveredNotification> delivered_;
};

// A service that opens with a chosen result, counts its closes and records its notifications. A hook
// may run inside onNotify (to hold a delivery in progress).
class RecordingService : public Quor::Service {
public:
    static inline std::atomic<int> openResult{KYVCODE_S_OKAY};
    static inline std::atomic<int> created{0};
    static inline std::atomic<int> destroyed{0};
    static inline std::atomic<int> closes{0};
    static inline std::function<void(RecordingService&)> notifyHook;

    RecordingService(KyvMessageHandler messageHandler, Quor::Device* device, int32_t classId)
        : Service(messageHandler, device, classId) {
        ++created;
    }
    ~RecordingService() override {
        alive_ = false;
        ++destroyed;
    }

    int openService() override { return openResult.load(); }
    int closeService() override {
        ++closeCount;
        ++closes;
        setStatusFlag(SERVICE_STATUS_FLAG_CLOSE);
        return KYVCODE_S_OKAY;
    }
    void onNotify(int32_t event, const char* data, int32_t size) override {
        EXPECT_TRUE(alive_.load()) << "notification delivered to a destroyed service";
        if (notifyHook)
            notifyHook(*this);
        NotifyLog::instance().record(getSerialId(), getClassId(), event, data, size);
    }

    std::atomic<int> closeCount{0};

private:
    std::atomic<bool> alive_{true};
};

template <int32_t ServiceType>
std::unique_ptr<Quor::Service> createRecordingService(KyvMessageHandler messageHandler,
                                                      Quor::Device* device) {
    return std::make_unique<RecordingService>(messageHandler, device,
                                              Quor::ServiceFactory::classIdOf(ServiceType));
}

// Stands RecordingService in for the classes of every type while it lives, and starts the test with
// empty event and notification logs.
class ScopedRecordingServices {
public:
    ScopedRecordingServices() {
        EventLog::instance().clear();
        NotifyLog::instance().clear();
        RecordingService::created = 0;
        RecordingService::destroyed = 0;
        RecordingService::closes = 0;
        replaceAll();
    }
    ~ScopedRecordingServices() {
        for (int32_t type = Quor::ServiceFactory::kFirstServiceType;
             type <= Quor::ServiceFactory::kLastServiceType; ++type)
            Quor::ServiceFactory::replaceCreator(type, previous_[type]);
        RecordingService::openResult = KYVCODE_S_OKAY;
        RecordingService::notifyHook = nullptr;
    }
    ScopedRecordingServices(const ScopedRecordingServices&) = delete;
    ScopedRecordingServices& operator=(const ScopedRecordingServices&) = delete;

private:
    template <int32_t... Types> void replace(std::integer_sequence<int32_t, Types...>) {
        ((previous_[Types + 1] =
              Quor::ServiceFactory::replaceCreator(Types + 1, &createRecordingService<Types + 1>)),
         ...);
    }
    void replaceAll() {
        replace(std::make_integer_sequence<int32_t, Quor::ServiceFactory::kLastServiceType>());
    }

    std::map<int32_t, Quor::ServiceFactory::Creator> previous_;
};

// A device of no generation on 127.0.0.1: it initialises without a login, and builds services as a
// current-generation device does. Its own notifications are recorded with class id 0.
class TestDevice : public Quor::Device {
public:
    TestDevice(uint16_t port, int32_t timeout = 30, KyvMessageHandler messageHandler = &EventLog::handler)
        : Device(infoOf(port, timeout), messageHandler) {}

    int initializeDevice() override { return KYVCODE_S_OKAY; }
    int isAlive() override { return isLoggedIn() ? doAliveRequest() : KYVCODE_E_FAILURE; }
    int createService(std::unique_ptr<Quor::Service>& out, int32_t serviceType,
                      KyvMessageHandler messageHandler) override {
        if (!Quor::ServiceFactory::isServiceType(serviceType))
            return 0;
        out = Quor::ServiceFactory::createService(serviceType, messageHandler, this);
        return out ? KYVCODE_S_OKAY : KYVCODE_E_NOT_SUPPORTED;
    }
    void onNotify(int32_t event, const char* data, int32_t size) override {
        NotifyLog::instance().record(getSerialId(), Quor::ServiceClassId::kDevice, event, data, size);
    }

    using Device::markLoggedIn;

    KyvHandle handle() { return static_cast<KyvHandle>(static_cast<Quor::Service*>(this)); }

private:
    ~TestDevice() override = default;

    static Quor::DeviceInfo infoOf(uint16_t port, int32_t timeout) {
        Quor::DeviceInfo info;
        info.ip = "127.0.0.1";
        info.port = port;
        info.user = "admin";
        info.pass = "admin";
        info.timeout = timeout;
        return info;
    }
};

// Destroys a device the way kyvReleaseDevice does.
struct DeviceDestroyer {
    void operator()(Quor::Device* device) const { Quor::Device::Destroy(device); }
};
using TestDevicePtr = std::unique_ptr<TestDevice, DeviceDestroyer>;

} // namespace devicetest
