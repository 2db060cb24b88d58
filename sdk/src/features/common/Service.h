#pragma once

#include <atomic>
#include <cstdint>

#include "ChainHandler.h"
#include "QuorSDK.h"

namespace Quor {

class Device;

// Service class numbers. The log picks its module by them and a notification uid of 1 to 12
// addresses them; the four settings types share one class, the IP-camera search shares the data
// search's number.
namespace ServiceClassId {
inline constexpr int32_t kDevice = 0;
inline constexpr int32_t kPreview = 1;
inline constexpr int32_t kPlayback = 2;
inline constexpr int32_t kDataSearch = 3;
inline constexpr int32_t kSetting = 6;
inline constexpr int32_t kPtz = 8;
inline constexpr int32_t kAlarmMessage = 9;
inline constexpr int32_t kTool = 10;
inline constexpr int32_t kBackup = 11;
inline constexpr int32_t kIpCamSearch = 3;
} // namespace ServiceClassId

// Base of every feature a caller can open on a device; a device is itself a Service.
class Service : public ChainHandler {
public:
    static constexpr int32_t SERVICE_STATUS_FLAG_CLOSE = 3;

    // Takes the next serial id of the process (13 for the first device or service).
    Service(KyvMessageHandler messageHandler, Device* device, int32_t classId);
    ~Service() override;

    virtual int openService();
    virtual int closeService();
    // The only path by which a service's events reach the application.
    virtual int postEvent(int32_t event, void* data, int32_t code);
    // An option the service does not know answers 1004 (KYVCODE_E_INVALID_PARAMETER) on every service.
    virtual int control(int32_t option, intptr_t parameter1, intptr_t parameter2);
    virtual int getInfo(int32_t option, intptr_t parameter1, intptr_t parameter2);
    virtual int setInfo(int32_t option, intptr_t parameter1, intptr_t parameter2);
    virtual void onNotify(int32_t event, const char* data, int32_t size);
    virtual int connectionCount() const;
    virtual void incrementConnectionCount();
    virtual void decrementConnectionCount();

    Device& getDevice() const { return *device_; }
    int32_t getClassId() const { return classId_; }
    int32_t getSerialId() const { return serialId_; }
    int32_t getStatusFlag() const { return statusFlag_.load(); }
    void setStatusFlag(int32_t flag) { statusFlag_.store(flag); }
    KyvMessageHandler getMessageHandler() const { return messageHandler_.load(); }
    // No event reaches the application any more.
    void silence() { messageHandler_.store(nullptr); }

    // The next serial id the process will hand out; ids 0 to 12 stay free for uid routing.
    static int32_t peekNextSerialId();

protected:
    // A device owns itself; it sets this once constructed.
    void setDevice(Device* device) { device_ = device; }
    // Calls the application's handler, if there is one (0 if not), marked as such for the exports it calls.
    int callHandler(KyvHandle device, KyvHandle service, int32_t event, void* data, int32_t code);

private:
    std::atomic<KyvMessageHandler> messageHandler_;
    std::atomic<int32_t> statusFlag_{0};
    Device* device_;
    int32_t classId_;
    int32_t serialId_;
};

} // namespace Quor
