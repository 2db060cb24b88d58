/*
 * Owns the packet that talks to the recorder about alarm messages and forwards control options and
 * notifications to it. The packet exists from openService to closeService. Creation, removal and
 * notification handling share one mutex, so a packet is not destroyed while onNotify is using it.
 */
#include "AlarmMessageService.h"

#include <new>

#include "Device.h"
#include "KyvCode.h"

namespace Quor {

AlarmMessageService::AlarmMessageService(KyvMessageHandler messageHandler, Device* device)
    : Service(messageHandler, device, ServiceClassId::kAlarmMessage) {}

AlarmMessageService::~AlarmMessageService() {
    destroyPacket();
}

std::unique_ptr<Service> AlarmMessageService::create(KyvMessageHandler messageHandler, Device* device) {
    return std::unique_ptr<Service>(new (std::nothrow) AlarmMessageService(messageHandler, device));
}

int AlarmMessageService::openService() {
    {
        std::lock_guard lock(packetMutex_);
        packet_.reset(new (std::nothrow) AlarmMessagePacket(*this));
        if (!packet_)
            return KYVCODE_E_OUT_OF_MEMORY;
    }
    // Called after the lock is released: onNotify takes the same mutex, so a notification arriving
    // during this request would otherwise have to wait for it.
    packet_->enableAlarmMessage(true);
    return KYVCODE_S_OKAY;
}

int AlarmMessageService::closeService() {
    // The packet itself sends the switch-off, so this has to come before destroyPacket.
    if (packet_ && getDevice().isLoggedIn())
        packet_->enableAlarmMessage(false);
    destroyPacket();
    return KYVCODE_S_OKAY;
}

void AlarmMessageService::destroyPacket() {
    std::lock_guard lock(packetMutex_);
    packet_.reset();
}

int AlarmMessageService::control(int32_t option, intptr_t parameter1, intptr_t parameter2) {
    // Before opening and after closing there is no packet, and all options give 0.
    if (!packet_)
        return 0;
    switch (option) {
    case KYVOPT_ALARM_MESSAGE_RESET:
        return packet_->resetAlarmMessageStatus();
    case KYVOPT_ALARM_MESSAGE_SEARCH_START:
        return packet_->startAlarmMessageSearch(reinterpret_cast<const KyvAlarmMessageSearchInfo*>(parameter1));
    case KYVOPT_ALARM_MESSAGE_SEARCH_STOP:
        return packet_->stopAlarmMessageSearch();
    default:
        return Service::control(option, parameter1, parameter2);
    }
}

void AlarmMessageService::onNotify(int32_t event, const char* data, int32_t size) {
    std::lock_guard lock(packetMutex_);
    if (packet_)
        packet_->onNotify(event, data, size);
}

} // namespace Quor
