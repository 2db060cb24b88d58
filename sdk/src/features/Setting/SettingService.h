#pragma once

#include <cstdint>
#include <memory>
#include <mutex>

#include "QuorSDK.h"
#include "Service.h"
#include "SettingPacket.h"

namespace Quor {

class Device;

// The recorder's configuration channel (service types 4 to 7): setting items are queued and sent as one
// request, the reply's items read back one by one, and the recorder's notifications to the service become
// events of its message handler.
class SettingService : public Service {
public:
    static constexpr const char* kServicePath = "/Quor/SettingService";
    // control option that binds the code of the events read from notifications (parameter2)
    static constexpr int32_t kBindNotifyCode = KYVOPT_SETTING_SET_NOTIFY_CODE;
    // Action name of a one-item request made with getInfo.
    static constexpr int32_t kReadAction = KYV_SETTING_CATEGORY_SETTING;

    SettingService(KyvMessageHandler messageHandler, Device* device);
    ~SettingService() override;

    static std::unique_ptr<Service> create(KyvMessageHandler messageHandler, Device* device);

    // Without its packet (not allocated) the service answers 0 to control, getInfo and setInfo.
    int openService() override;
    int closeService() override;
    int control(int32_t option, intptr_t parameter1, intptr_t parameter2) override;
    // 53: one-item request for the SettingItem at parameter1; 54: the next reply item into it.
    int getInfo(int32_t option, intptr_t parameter1, intptr_t parameter2) override;
    // 51 queues the SettingItem at parameter1, 52 sends the queued items, 53 sends one item.
    int setInfo(int32_t option, intptr_t parameter1, intptr_t parameter2) override;
    void onNotify(int32_t event, const char* data, int32_t size) override;

private:
    void destroyPacket();

    // Notifications run on the worker pool: the packet goes only when none is being handled.
    std::mutex packetMutex_;
    std::unique_ptr<SettingPacket> packet_;
};

} // namespace Quor
