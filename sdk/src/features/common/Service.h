#pragma once

#include <atomic>
#include <cstdint>

#include "ChainHandler.h"
#include "QuorSDK.h"

namespace Quor {

class Device;

// Base of every feature a caller can open on a device; a device is itself a Service.
class Service : public ChainHandler {
public:
    static constexpr int32_t SERVICE_STATUS_FLAG_CLOSE = 3;

    Service(KyvMessageHandler messageHandler, Device* device, int32_t classId);

    virtual int openService();
    virtual int closeService();
    // The only path by which a service's events reach the application.
    virtual int postEvent(int32_t event, void* data, int32_t code);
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
    KyvMessageHandler getMessageHandler() const { return messageHandler_; }

    // The next serial id the process will hand out; ids 0 to 12 stay free for uid routing.
    static int32_t peekNextSerialId();

protected:
    // A device owns itself; it sets this once constructed.
    void setDevice(Device* device) { device_ = device; }

private:
    KyvMessageHandler messageHandler_;
    std::atomic<int32_t> statusFlag_{0};
    Device* device_;
    int32_t classId_;
    int32_t serialId_;
};

} // namespace Quor
