/*
 * Routes PTZ calls to two packets that live from openService to closeService. control uses the
 * command packet, getInfo and setInfo the settings packet; both are built on this service and must
 * not outlive it. Without its packet, control answers a valid option with the out-of-memory code,
 * and the settings calls return 0.
 */
#include "PtzService.h"

#include <new>

#include "KyvCode.h"

namespace Quor {

PtzService::PtzService(KyvMessageHandler messageHandler, Device* device)
    : Service(messageHandler, device, ServiceClassId::kPtz) {}

PtzService::~PtzService() {
    destroyPackets();
}

std::unique_ptr<Service> PtzService::create(KyvMessageHandler messageHandler, Device* device) {
    return std::unique_ptr<Service>(new (std::nothrow) PtzService(messageHandler, device));
}

int PtzService::openService() {
    // A second open keeps the packets already there. A failed allocation leaves the pointer null
    // and shows up in later calls, not in this result.
    if (!commandPacket_)
        commandPacket_.reset(new (std::nothrow) PtzPacket(*this));
    if (!settingPacket_)
        settingPacket_.reset(new (std::nothrow) SettingPacket(*this, PtzPacket::PTZ_SERVICE_PREFIX));
    return KYVCODE_S_OKAY;
}

int PtzService::closeService() {
    destroyPackets();
    return KYVCODE_S_OKAY;
}

void PtzService::destroyPackets() {
    commandPacket_.reset();
    settingPacket_.reset();
}

int PtzService::control(int32_t option, intptr_t parameter1, intptr_t parameter2) {
    if (option < PtzPacket::kFirstOption || option > PtzPacket::kLastOption)
        return KYVCODE_E_INVALID_PARAMETER;
    if (!commandPacket_)
        return KYVCODE_E_OUT_OF_MEMORY;
    return commandPacket_->sendCommand(option, parameter1, parameter2);
}

int PtzService::getInfo(int32_t option, intptr_t parameter1, intptr_t) {
    if (!settingPacket_)
        return 0;
    return settingPacket_->answerGetInfo(option, parameter1, kSettingAction);
}

int PtzService::setInfo(int32_t option, intptr_t parameter1, intptr_t) {
    if (!settingPacket_)
        return 0;
    // The action name is set before sending because sendCommand, unlike answerGetInfo, is not
    // given one.
    settingPacket_->setActionName(kSettingAction);
    return settingPacket_->sendCommand(option, SettingPacket::itemAt(parameter1));
}

} // namespace Quor
