#pragma once

#include <memory>
#include <string>

#include "Device.h"

namespace Quor {

class NotifyPacket;

// A recorder of the current generation: logged in through its notify channel, registered for its
// rights, and the home of services 1 to 12.
class NewDevice final : public Device {
public:
    NewDevice(DeviceInfo info, KyvMessageHandler messageHandler);

    // Login with the user's credential, then every request authenticates with the client id; register.
    int initializeDevice() override;
    // The "ALIVE" request, bounded by Device::kAliveLimit; 1002 once the login is lost.
    int isAlive() override;
    int createService(std::unique_ptr<Service>& out, int32_t serviceType,
                      KyvMessageHandler messageHandler) override;

protected:
    // Logs out when logged in, then ends the notify channel.
    void closeChannel() override;

private:
    ~NewDevice() override;

    // "%08X" of a number that differs between the devices of a process, mixed with the time.
    std::string makeClientId() const;

    std::unique_ptr<NotifyPacket> packet_;
};

} // namespace Quor
