#include "ServiceFactory.h"

#include <iterator>

namespace Quor {

namespace {

using Creator = std::unique_ptr<Service> (*)(KyvMessageHandler messageHandler, Device* device);

struct ServiceTypeEntry {
    int32_t classId;
    Creator create; // null until the class is available
};

// Row n - 1 describes service type n.
constexpr ServiceTypeEntry kServiceTypes[] = {
    {ServiceClassId::kPreview, nullptr},      // 1 live preview
    {ServiceClassId::kPlayback, nullptr},     // 2 recorded-media playback
    {ServiceClassId::kDataSearch, nullptr},   // 3 event log and POS search
    {ServiceClassId::kSetting, nullptr},      // 4 system and user settings
    {ServiceClassId::kSetting, nullptr},      // 5 camera settings
    {ServiceClassId::kSetting, nullptr},      // 6 alarm settings
    {ServiceClassId::kSetting, nullptr},      // 7 settings
    {ServiceClassId::kPtz, nullptr},          // 8 PTZ
    {ServiceClassId::kAlarmMessage, nullptr}, // 9 alarm messages
    {ServiceClassId::kTool, nullptr},         // 10 upload, download, two-way audio
    {ServiceClassId::kBackup, nullptr},       // 11 backup
    {ServiceClassId::kIpCamSearch, nullptr},  // 12 camera search on the recorder's network
};
static_assert(std::size(kServiceTypes) ==
              ServiceFactory::kLastServiceType - ServiceFactory::kFirstServiceType + 1);

const ServiceTypeEntry& entryOf(int32_t serviceType) {
    return kServiceTypes[serviceType - ServiceFactory::kFirstServiceType];
}

} // namespace

bool ServiceFactory::isServiceType(int32_t serviceType) {
    return serviceType >= kFirstServiceType && serviceType <= kLastServiceType;
}

int32_t ServiceFactory::classIdOf(int32_t serviceType) {
    return isServiceType(serviceType) ? entryOf(serviceType).classId : -1;
}

std::unique_ptr<Service> ServiceFactory::createService(int32_t serviceType, KyvMessageHandler messageHandler,
                                                       Device* device) {
    if (!isServiceType(serviceType) || entryOf(serviceType).create == nullptr)
        return nullptr;
    return entryOf(serviceType).create(messageHandler, device);
}

} // namespace Quor
