/*
 * Runs a recorder's session around one NotifyPacket: login, rights, alive checks, services and
 * logout. initializeDevice must succeed before the rest is of use, since it opens the channel and
 * settles the credential that later requests carry. closeChannel ends the session and drops the
 * packet.
 */
#include "NewDevice.h"

#include <cstdio>
#include <ctime>
#include <new>
#include <utility>

#include "KyvCode.h"
#include "NotifyPacket.h"
#include "SdkLog.h"
#include "ServiceFactory.h"
#include "generic/http_Socket/Base64.h"

namespace Quor {

NewDevice::NewDevice(DeviceInfo info, KyvMessageHandler messageHandler)
    : Device(std::move(info), messageHandler), packet_(new (std::nothrow) NotifyPacket(*this)) {}

NewDevice::~NewDevice() = default;

std::string NewDevice::makeClientId() const {
    // The low 32 bits of the address are combined with the seconds: 0x12340000 and 0x00005678 give
    // "12345678", eight digits plus the closing zero in cid.
    uint32_t identity = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(this));
    char cid[9];
    std::snprintf(cid, sizeof cid, "%08X", identity ^ static_cast<uint32_t>(std::time(nullptr)));
    return cid;
}

int NewDevice::initializeDevice() {
    if (!packet_)
        return KYVCODE_E_OUT_OF_MEMORY;
    DeviceInfo& info = getDeviceInfo();
    // Must precede login, which connects with a copy of this info.
    info.credential = Base64::encodeText(info.user + ":" + info.pass);
    const std::string cid = makeClientId();
    int result = packet_->login(cid);
    if (result != KYVCODE_S_OKAY) {
        SDK_LOG(3, this, "function packet.login(cid) return ERROR(%d)", result);
        return result;
    }
    // From now on every request authenticates with the client id as user name.
    info.credential = Base64::encodeText(cid + ":" + info.pass);
    result = packet_->getUserRight(info);
    if (result != KYVCODE_S_OKAY)
        SDK_LOG(3, this, "function packet.getUserRight(&deviceInfo) return ERROR(%d)", result);
    return result;
}

int NewDevice::isAlive() {
    // Without a login the answer is known, so no request is sent.
    if (!isLoggedIn())
        return KYVCODE_E_FAILURE;
    int result = doAliveRequest();
    if (result != KYVCODE_S_OKAY)
        SDK_LOG(3, this, "function doHttpGetRequest(\"ALIVE\") return ERROR(%d)", result);
    return result;
}

int NewDevice::createService(std::unique_ptr<Service>& out, int32_t serviceType,
                             KyvMessageHandler messageHandler) {
    // An unknown type gives 0, which is neither KYVCODE_S_OKAY nor an error code.
    if (!ServiceFactory::isServiceType(serviceType))
        return 0;
    if (!ServiceFactory::isAvailable(serviceType))
        return KYVCODE_E_NOT_SUPPORTED;
    out = ServiceFactory::createService(serviceType, messageHandler, this);
    return out ? KYVCODE_S_OKAY : KYVCODE_E_OUT_OF_MEMORY;
}

void NewDevice::closeChannel() {
    // Null when its allocation failed or the channel was closed before, so a second call does
    // nothing.
    if (!packet_)
        return;
    // Logout needs the packet's channel and therefore comes before the reset.
    if (isLoggedIn())
        packet_->logout();
    packet_.reset();
}

} // namespace Quor
