/*
 * Owns the packet that does the search work and passes options and notifications on to it. The
 * packet exists from openService until closeService or destruction; without it, control answers 0
 * and notifications are dropped.
 */
#include "IPCamSearchService.h"

#include <new>

#include "KyvCode.h"

namespace Quor {

IPCamSearchService::IPCamSearchService(KyvMessageHandler messageHandler, Device* device)
    : Service(messageHandler, device, ServiceClassId::kIpCamSearch) {}

IPCamSearchService::~IPCamSearchService() {
    // Done explicitly so that packetMutex_ is taken: a notification being handled finishes before
    // its packet goes.
    destroyPacket();
}

std::unique_ptr<Service> IPCamSearchService::create(KyvMessageHandler messageHandler, Device* device) {
    return std::unique_ptr<Service>(new (std::nothrow) IPCamSearchService(messageHandler, device));
}

int IPCamSearchService::openService() {
    std::lock_guard lock(packetMutex_);
    // Opening again replaces the packet, and the old one's destructor ends its running search. If
    // the allocation fails, the old packet is gone too.
    packet_.reset(new (std::nothrow) IPCamSearchPacket(*this));
    return packet_ ? KYVCODE_S_OKAY : KYVCODE_E_OUT_OF_MEMORY;
}

int IPCamSearchService::closeService() {
    destroyPacket();
    return KYVCODE_S_OKAY;
}

void IPCamSearchService::destroyPacket() {
    std::lock_guard lock(packetMutex_);
    packet_.reset();
}

int IPCamSearchService::control(int32_t option, intptr_t parameter1, intptr_t parameter2) {
    if (!packet_)
        return 0;
    switch (option) {
    case KYVOPT_IPCAM_SEARCH_START:
        return packet_->startIpcamSearch(reinterpret_cast<const KyvIpCamSearchInfo*>(parameter1));
    case KYVOPT_IPCAM_SEARCH_STOP:
        return packet_->stopIpcamSearch();
    case KYVOPT_IPCAM_GET_ACTIVE_IP:
    case KYVOPT_IPCAM_SET_ACTIVE_IP:
        return activeIp(option, parameter1, parameter2);
    default:
        return Service::control(option, parameter1, parameter2);
    }
}

int IPCamSearchService::activeIp(int32_t option, intptr_t parameter1, intptr_t parameter2) {
    // parameter1 is the address of the camera number, not the number itself.
    const auto* cameraNumber = reinterpret_cast<const int32_t*>(parameter1);
    const auto* request = reinterpret_cast<const IpCamActiveIpRequest*>(parameter2);
    if (cameraNumber == nullptr || request == nullptr)
        return 0;
    return option == KYVOPT_IPCAM_GET_ACTIVE_IP ? packet_->getActiveIpInfo(*cameraNumber, request)
                                                : packet_->setActiveIpInfo(*cameraNumber, request);
}

void IPCamSearchService::onNotify(int32_t event, const char* data, int32_t size) {
    // Held for the whole handling, including any HTTP request the packet makes, so closing waits
    // until that is done.
    std::lock_guard lock(packetMutex_);
    if (packet_)
        packet_->onNotify(event, data, size);
}

} // namespace Quor
