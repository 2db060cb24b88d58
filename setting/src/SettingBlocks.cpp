#include "SettingBlocks.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "AlarmActionRecords.h"
#include "AlarmConditionRecords.h"
#include "AlarmGroups.h"
#include "AlarmRecords.h"
#include "QuorSetting.h"
#include "SettingEntries.h"
#include "StorageRecords.h"
#include "SystemRecords.h"

namespace quorsetting {

namespace {

struct BlockEntry {
    int32_t id;
    const FieldTable* table;
};

constexpr SettingField kWeekRows[] = {{0, "", ValueForm::WeekTableRows, 0, sizeof(WeekHourTable)}};
constexpr SettingField kWeekCells[] = {{0, "", ValueForm::WeekTableCells, 0, sizeof(WeekHourTable)}};
constexpr FieldTable kWeekRowsTable{kWeekRows};
constexpr FieldTable kWeekCellsTable{kWeekCells};

constexpr BlockEntry kBlocks[] = {
    {-59, &kAddDiskTable},           {-71, &kFormatDiskTable},   {-76, &kClockReadTable},
    {-78, &kDeviceInformationTable}, {-79, &kClockWriteTable},   {-92, &kSystemInformationTable},
    {-198, &kFactoryResetTable},     {1000001, &kVersionTable},  {1100002, &kStorageOptionsTable},
    {1100003, &kDiskTable},          {1440002, &kDiskTable},     {1320002, &kWeekRowsTable},
    {2130003, &kWeekCellsTable},     {3100002, &kWeekRowsTable},
};

// The alarm family's blocks and the test e-mail.
constexpr BlockEntry kAlarmBlocks[] = {
    {3100001, &kAlarmRuleHeaderTable},
    {3100003, &kAlarmResetTable},
    {3110001, &kAlarmCameraConditionTable},
    {3110002, &kAlarmSensorConditionTable},
    {3111001, &kAlarmSystemConditionTable},
    {3111002, &kAlarmPosKeywordTable},
    {3111003, &kAlarmTwoWordTable},
    {3120001, &kAlarmEmapTable},
    {3120002, &kAlarmSpotMonitorTable},
    {3120003, &kAlarmEnlargeViewTable},
    {3120004, &kAlarmRelayTable},
    {3120005, &kAlarmCameraRelayTable},
    {3120006, &kAlarmWarningSoundTable},
    {3120007, &kAlarmFtpTable},
    {3120008, &kAlarmCameraListTable},
    {3120009, &kAlarmPtzPresetTable},
    {3120010, &kAlarmK78Table},
    {3121001, &kAlarmMailOnTable},
    {3121002, &kAlarmMailServerTable},
    {3121003, &kAlarmMailMessageTable},
    {3121004, &kAlarmSnapshotTable},
    {-73, &kTestMailTable},
};

struct GroupEntry {
    int32_t id;
    std::span<const GroupMember> members;
};

constexpr GroupMember kStorageMembers[] = {
    {1100002, offsetof(StorageRecord, options)},
    {1100003, offsetof(StorageRecord, disks), sizeof(DiskEntry)},
};
constexpr GroupMember kDiskArrayMembers[] = {{1440002, 0, sizeof(DiskEntry)}};

constexpr GroupEntry kGroups[] = {
    {1100000, kStorageMembers},
    {1440000, kDiskArrayMembers},
    {3000000, alarmgroups::kAlarmListMembers},
    {3100000, alarmgroups::kRuleMembers},
    {3110000, alarmgroups::kConditionMembers},
    {3111000, alarmgroups::kOtherConditionMembers},
    {3120000, alarmgroups::kActionMembers},
    {3121000, alarmgroups::kMailMembers},
};

const void* blockOf(const void* record, size_t offset) {
    return static_cast<const char*>(record) + offset;
}

void* blockOf(void* record, size_t offset) {
    return static_cast<char*>(record) + offset;
}

// The member's block in the entry a list's item goes to, or null. The search never goes past the capacity,
// whatever the count says.
void* entryBlock(void* list, const GroupMember& member, int32_t index) {
    SettingListHeader header;
    std::memcpy(&header, list, sizeof header);
    header.count = std::min(header.count, header.capacity);
    void* entry = matchEntry(header, member.entryStride, index);
    return entry == nullptr ? nullptr : blockOf(entry, member.entryOffset);
}

} // namespace

const FieldTable* fieldTableOf(int32_t id) {
    for (std::span<const BlockEntry> blocks :
         {std::span<const BlockEntry>(kBlocks), std::span<const BlockEntry>(kAlarmBlocks)}) {
        const auto found = std::find_if(blocks.begin(), blocks.end(),
                                        [id](const BlockEntry& entry) { return entry.id == id; });
        if (found != blocks.end())
            return found->table;
    }
    return nullptr;
}

std::span<const GroupMember> groupMembersOf(int32_t id) {
    const auto found = std::find_if(std::begin(kGroups), std::end(kGroups),
                                    [id](const GroupEntry& entry) { return entry.id == id; });
    return found == std::end(kGroups) ? std::span<const GroupMember>{} : found->members;
}

ListEntryReader listEntryReaderOf(int32_t id) {
    switch (id) {
    case 1100001:
        return readDiskIds;
    case 3000001:
        return readAlarmIds;
    default:
        return nullptr;
    }
}

void readGroupItem(std::span<const GroupMember> members, const SettingItem& item, void* record) {
    for (const GroupMember& member : members) {
        const FieldTable* table = member.id == item.settingId ? fieldTableOf(member.id) : nullptr;
        void* block = table == nullptr ? nullptr : blockOf(record, member.offset);
        if (block != nullptr && member.entryStride > 0)
            block = entryBlock(block, member, item.index);
        if (block != nullptr)
            table->read(item, block);
    }
}

int checkGroup(std::span<const GroupMember> members, const void* record) {
    if (record == nullptr || members.empty())
        return KYVCODE_E_INVALID_PARAMETER;
    for (const GroupMember& member : members) {
        const FieldTable* table = fieldTableOf(member.id);
        if (table == nullptr)
            return KYVCODE_E_INVALID_PARAMETER;
        if (int result = table->check(blockOf(record, member.offset)); result != KYVCODE_S_OKAY)
            return result;
    }
    return KYVCODE_S_OKAY;
}

int writeGroup(SettingQueue& queue, SettingHeader header, std::span<const GroupMember> members,
               const void* record) {
    if (int result = checkGroup(members, record); result != KYVCODE_S_OKAY)
        return result;
    for (const GroupMember& member : members) {
        header.settingId = member.id;
        if (int result = fieldTableOf(member.id)->write(queue, header, blockOf(record, member.offset));
            result != KYVCODE_S_OKAY)
            return result;
    }
    return KYVCODE_S_OKAY;
}

} // namespace quorsetting
