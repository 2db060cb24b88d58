#pragma once

#include <cstdint>
#include <memory>

#include "QuorSDK.h"
#include "Service.h"
#include "features/Setting/SettingPacket.h"
#include "features/ptz/PtzPacket.h"

namespace Quor {

class Device;

// Pan-tilt-zoom cameras behind a recorder (service type 8): control options 97 to 112 send one command for
// one channel; getInfo and setInfo hold the settings conversation on the recorder's PTZ path.
class PtzService : public Service {
public:
    // Action name of every PTZ settings document.
    static constexpr int32_t kSettingAction = KYV_SETTING_CATEGORY_SETTING;

    PtzService(KyvMessageHandler messageHandler, Device* device);
    ~PtzService() override;

    static std::unique_ptr<Service> create(KyvMessageHandler messageHandler, Device* device);

    int openService() override;
    int closeService() override;
    // 1 or the POST's code for 97 to 112; 1004 for any other option and for missing parameters; 1005
    // without a command packet.
    int control(int32_t option, intptr_t parameter1, intptr_t parameter2) override;
    // As the settings service, on the PTZ path: 53 one-item request, 54 next reply item.
    int getInfo(int32_t option, intptr_t parameter1, intptr_t parameter2) override;
    // As the settings service, on the PTZ path and always with Action 12.
    int setInfo(int32_t option, intptr_t parameter1, intptr_t parameter2) override;

private:
    void destroyPackets();

    std::unique_ptr<PtzPacket> commandPacket_;
    std::unique_ptr<SettingPacket> settingPacket_;
};

} // namespace Quor
