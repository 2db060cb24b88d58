#pragma once

#include <cstdint>
#include <memory>
#include <mutex>

#include "QuorSDK.h"
#include "Service.h"
#include "features/alarmMessage/AlarmMessagePacket.h"

namespace Quor {

class Device;

// A recorder's alarm messages (service type 9): while open the recorder sends its alarm status, which
// becomes event 4110003; the alarm-message log is searched page by page; the alarm status can be reset.
class AlarmMessageService : public Service {
public:
    AlarmMessageService(KyvMessageHandler messageHandler, Device* device);
    ~AlarmMessageService() override;

    static std::unique_ptr<Service> create(KyvMessageHandler messageHandler, Device* device);

    // Creates the packet and switches the alarm notifications on, whatever the recorder answers; 1005 when
    // the packet cannot be allocated.
    int openService() override;
    // Switches the notifications off while the device is logged in; a running search ends with 4040006.
    int closeService() override;
    // 46 reset, 47 start a search (parameter1: the request record), 48 stop it; any other option gives 0.
    int control(int32_t option, intptr_t parameter1, intptr_t parameter2) override;
    void onNotify(int32_t event, const char* data, int32_t size) override;

private:
    void destroyPacket();

    // Notifications run on the worker pool: the packet goes only when none is being handled.
    std::mutex packetMutex_;
    std::unique_ptr<AlarmMessagePacket> packet_;
};

} // namespace Quor
