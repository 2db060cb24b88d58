/*
 * Resolves a service type number to a class id and a creator function through a constant table,
 * with a parallel array of atomic replacements laid over the creators. Creating a service and
 * asking for availability resolve the creator the same way, replacement first, while the class id
 * comes from the table alone. The index helpers do not check their argument, so the public methods
 * test the range before they use them.
 */
#include "ServiceFactory.h"

#include <atomic>
#include <iterator>

#include "features/DataSearch/DataSearchService.h"
#include "features/Setting/SettingService.h"
#include "features/backup/BackupService.h"
#include "features/alarmMessage/AlarmMessageService.h"
#include "features/ipcamSearch/IPCamSearchService.h"
#include "features/livePreview/PreviewService.h"
#include "features/recordedMediaPlayback/RecordedMediaPlaybackService.h"
#include "features/ptz/PtzService.h"
#include "features/tool/ToolService.h"

namespace Quor {

namespace {

using Creator = ServiceFactory::Creator;

struct ServiceTypeEntry {
    int32_t classId;
    Creator create; // null until the class is available
};

// Row n - 1 describes service type n.
constexpr ServiceTypeEntry kServiceTypes[] = {
    {ServiceClassId::kPreview, &PreviewService::create}, // 1 live preview
    {ServiceClassId::kPlayback, &RecordedMediaPlaybackService::create}, // 2 recorded-media playback
    {ServiceClassId::kDataSearch, &DataSearchService::create}, // 3 event log and POS search
    {ServiceClassId::kSetting, &SettingService::create}, // 4 system and user settings
    {ServiceClassId::kSetting, &SettingService::create}, // 5 camera settings
    {ServiceClassId::kSetting, &SettingService::create}, // 6 alarm settings
    {ServiceClassId::kSetting, &SettingService::create}, // 7 settings
    {ServiceClassId::kPtz, &PtzService::create},  // 8 PTZ
    {ServiceClassId::kAlarmMessage, &AlarmMessageService::create}, // 9 alarm messages
    {ServiceClassId::kTool, &ToolService::create}, // 10 upload, download, two-way audio
    {ServiceClassId::kBackup, &BackupService::create}, // 11 backup
    {ServiceClassId::kIpCamSearch, &IPCamSearchService::create}, // 12 camera search on the recorder's network
};
// Ties the table to the type range: a type added without a row would otherwise pass isServiceType
// and index past the end.
static_assert(std::size(kServiceTypes) ==
              ServiceFactory::kLastServiceType - ServiceFactory::kFirstServiceType + 1);

constexpr size_t kTypeCount = std::size(kServiceTypes);

// Replacements of the table's creators, one per type.
std::atomic<Creator> replacements[kTypeCount];

// Needs a checked type: 1 gives 0 and 12 gives 11, but 0 would wrap to a huge index.
size_t indexOf(int32_t serviceType) {
    return static_cast<size_t>(serviceType - ServiceFactory::kFirstServiceType);
}

const ServiceTypeEntry& entryOf(int32_t serviceType) {
    return kServiceTypes[indexOf(serviceType)];
}

// Loads the replacement once, so that a concurrent replaceCreator cannot turn the tested pointer
// into null before it is returned.
Creator creatorOf(int32_t serviceType) {
    Creator replacement = replacements[indexOf(serviceType)].load();
    return replacement != nullptr ? replacement : entryOf(serviceType).create;
}

} // namespace

bool ServiceFactory::isServiceType(int32_t serviceType) {
    return serviceType >= kFirstServiceType && serviceType <= kLastServiceType;
}

// A replacement does not change this answer, even if it builds a service with another class id.
int32_t ServiceFactory::classIdOf(int32_t serviceType) {
    return isServiceType(serviceType) ? entryOf(serviceType).classId : -1;
}

bool ServiceFactory::isAvailable(int32_t serviceType) {
    return isServiceType(serviceType) && creatorOf(serviceType) != nullptr;
}

std::unique_ptr<Service> ServiceFactory::createService(int32_t serviceType, KyvMessageHandler messageHandler,
                                                       Device* device) {
    if (!isServiceType(serviceType))
        return nullptr;
    Creator create = creatorOf(serviceType);
    return create != nullptr ? create(messageHandler, device) : nullptr;
}

ServiceFactory::Creator ServiceFactory::replaceCreator(int32_t serviceType, Creator creator) {
    if (!isServiceType(serviceType))
        return nullptr;
    // Swap and read are one atomic step, so of two concurrent callers each gets exactly the
    // replacement it displaced.
    return replacements[indexOf(serviceType)].exchange(creator);
}

} // namespace Quor
