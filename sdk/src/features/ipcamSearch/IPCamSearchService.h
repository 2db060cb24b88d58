#pragma once

#include <cstdint>
#include <memory>
#include <mutex>

#include "QuorSDK.h"
#include "Service.h"
#include "features/ipcamSearch/IPCamSearchPacket.h"

namespace Quor {

class Device;

// The recorder's search of its own network for IP cameras, and one camera's active-IP settings read and
// written through the recorder (service type 12; it shares the data search's class id).
class IPCamSearchService : public Service {
public:
    IPCamSearchService(KyvMessageHandler messageHandler, Device* device);
    ~IPCamSearchService() override;

    static std::unique_ptr<Service> create(KyvMessageHandler messageHandler, Device* device);

    // 1005 when the packet cannot be allocated.
    int openService() override;
    // A running search ends with 4040006.
    int closeService() override;
    // 49 start (parameter1: the request record), 50 stop; 151 read and 152 write the active-IP settings
    // (parameter1: the camera number, parameter2: the request), 0 when either is null. Other options give 0.
    int control(int32_t option, intptr_t parameter1, intptr_t parameter2) override;
    void onNotify(int32_t event, const char* data, int32_t size) override;

private:
    int activeIp(int32_t option, intptr_t parameter1, intptr_t parameter2);
    void destroyPacket();

    // Notifications run on the worker pool: the packet goes only when none is being handled.
    std::mutex packetMutex_;
    std::unique_ptr<IPCamSearchPacket> packet_;
};

} // namespace Quor
