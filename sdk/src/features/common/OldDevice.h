#pragma once

#include "Device.h"

namespace Quor {

// A recorder of the older generation: recognised by its "/webFile.txt", but it cannot be initialised.
class OldDevice final : public Device {
public:
    OldDevice(DeviceInfo info, KyvMessageHandler messageHandler);

    int initializeDevice() override;
    int isAlive() override;
    int createService(std::unique_ptr<Service>& out, int32_t serviceType,
                      KyvMessageHandler messageHandler) override;

private:
    ~OldDevice() override = default;
};

} // namespace Quor
