#pragma once

#include <QThread>

#include <algorithm>
#include <utility>
#include <vector>

#include "QuorSetting.h"
#include "SettingLibraryStandIn.h"

// How the settings library's stand-in answers the device status queries of every recorder: bandwidth
// 123456, a disk of 100 GB and one of 512 MB free, the clock at 2024-06-01 12:00:00 and video loss on the
// camera entries 0, 2 and 35.
namespace searchtest {

constexpr int kSystemInformationAction = 92;
constexpr int kCameraStatusAction = 87;
constexpr int kDiskListHeader = 1100001;
constexpr int kDiskList = 1100000;
constexpr int kClockAction = 76;
constexpr uint32_t kJuneFirstNoon = 1717243200;

using StatusQuery = std::pair<testsupport::SettingExport, int>;

// One recorder's status queries in the order they are asked.
inline std::vector<StatusQuery> oneRecordersStatusQueries() {
    using testsupport::SettingExport;
    return {{SettingExport::Action, kSystemInformationAction},
            {SettingExport::Action, kCameraStatusAction},
            {SettingExport::Get, kDiskListHeader},
            {SettingExport::Get, kDiskList},
            {SettingExport::Action, kClockAction}};
}

// The status queries among the settings calls, in order; the connection manager makes calls of its own.
inline std::vector<StatusQuery> statusQueries(const testsupport::SettingLibraryStandIn& settings) {
    const std::vector<StatusQuery> asked = oneRecordersStatusQueries();
    std::vector<StatusQuery> found;
    for (const testsupport::SettingCall& call : settings.calls()) {
        const StatusQuery query{call.function, call.id};
        if (std::find(asked.begin(), asked.end(), query) != asked.end())
            found.push_back(query);
    }
    return found;
}

inline void scriptRecorderStatus(testsupport::SettingLibraryStandIn& settings) {
    using testsupport::SettingExport;
    using testsupport::SettingScript;
    SettingScript information;
    information.fill = [](void* first, void*) {
        static_cast<SystemInformationRecord*>(first)->receivedBandwidth = 123456;
    };
    settings.scriptAnyHandle(SettingExport::Action, kSystemInformationAction, information);
    SettingScript cameras;
    cameras.fill = [](void* first, void*) {
        auto* list = static_cast<CameraStatusList*>(first);
        for (int camera : {0, 2, 35})
            list->entries[camera].k133 = 1;
    };
    settings.scriptAnyHandle(SettingExport::Action, kCameraStatusAction, cameras);
    // The header read gives the recorder's maximum as the capacity.
    SettingScript header;
    header.fill = [](void*, void* second) {
        auto* record = static_cast<StorageRecord*>(second);
        record->disks.count = 2;
        record->disks.capacity = 64;
    };
    settings.scriptAnyHandle(SettingExport::Get, kDiskListHeader, header);
    SettingScript disks;
    disks.fill = [](void*, void* second) {
        auto* record = static_cast<StorageRecord*>(second);
        auto* entries = static_cast<DiskEntry*>(record->disks.entries);
        for (int32_t disk = 0; disk < record->disks.capacity; ++disk)
            entries[disk].id = -1;
        entries[0] = DiskEntry{};
        entries[0].capacityUnit = 3;
        entries[0].k45 = 100;
        entries[1] = DiskEntry{};
        entries[1].capacityUnit = 2;
        entries[1].k45 = 512;
    };
    settings.scriptAnyHandle(SettingExport::Get, kDiskList, disks);
    SettingScript clock;
    clock.fill = [](void* first, void*) { static_cast<KyvTime*>(first)->high = kJuneFirstNoon; };
    settings.scriptAnyHandle(SettingExport::Action, kClockAction, clock);
}

} // namespace searchtest
