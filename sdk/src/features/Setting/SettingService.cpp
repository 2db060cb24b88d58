/*
 * Owns the settings conversation of one service and forwards option calls to it. Opening creates
 * the packet, closing or destruction removes it, and option calls answer 0 while there is none.
 * Notifications take the same mutex as creation and removal, so the packet cannot disappear while
 * one is being handled.
 */
#include "SettingService.h"

#include <new>

#include "KyvCode.h"

namespace Quor {

SettingService::SettingService(KyvMessageHandler messageHandler, Device* device)
    : Service(messageHandler, device, ServiceClassId::kSetting) {}

SettingService::~SettingService() {
    // The packet refers back to this service, so it goes first, after any notification in progress
    // has finished.
    destroyPacket();
}

std::unique_ptr<Service> SettingService::create(KyvMessageHandler messageHandler, Device* device) {
    return std::unique_ptr<Service>(new (std::nothrow) SettingService(messageHandler, device));
}

int SettingService::openService() {
    std::lock_guard lock(packetMutex_);
    // Opening again replaces the packet; queued items, the kept reply and the bound notify code go
    // with the old one.
    packet_.reset(new (std::nothrow) SettingPacket(*this, kServicePath));
    if (packet_)
        packet_->setUpperHandler(this);
    return KYVCODE_S_OKAY;
}

int SettingService::closeService() {
    destroyPacket();
    return KYVCODE_S_OKAY;
}

void SettingService::destroyPacket() {
    std::lock_guard lock(packetMutex_);
    packet_.reset();
}

int SettingService::control(int32_t option, intptr_t parameter1, intptr_t parameter2) {
    if (!packet_)
        return 0;
    if (option != kBindNotifyCode)
        return Service::control(option, parameter1, parameter2);
    packet_->setNotifyCode(parameter2);
    return KYVCODE_S_OKAY;
}

int SettingService::getInfo(int32_t option, intptr_t parameter1, intptr_t) {
    if (!packet_)
        return 0;
    return packet_->answerGetInfo(option, parameter1, kReadAction);
}

int SettingService::setInfo(int32_t option, intptr_t parameter1, intptr_t) {
    if (!packet_)
        return 0;
    const SettingItem* item = SettingPacket::itemAt(parameter1);
    // With a null item, as when sending the queue, the earlier action name stays in place. A
    // queued document carries the category of its first item.
    if (item != nullptr)
        packet_->setActionName(item->category);
    return packet_->sendCommand(option, item);
}

void SettingService::onNotify(int32_t event, const char* data, int32_t size) {
    std::lock_guard lock(packetMutex_);
    if (packet_)
        packet_->onNotify(event, data, size);
}

} // namespace Quor
