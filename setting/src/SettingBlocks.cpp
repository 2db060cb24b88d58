/*
 * Maps setting ids to the layout of their records and uses the map to read reply items into
 * records and to check and queue records. An id names either a field table, which handles one
 * block, or a group, whose members give sub-blocks by id and byte offset. readBlock, checkBlock
 * and writeBlock look for a table first and fall back to the group functions, which call them
 * again for a member's inline entries, so groups can nest. The maps are constant; the state that
 * changes is the caller's record and queue.
 */
#include "SettingBlocks.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "ConfigurationRecords.h"
#include "AlarmActionRecords.h"
#include "AlarmConditionRecords.h"
#include "AlarmGroups.h"
#include "AlarmRecords.h"
#include "CameraActionRecords.h"
#include "CameraGroups.h"
#include "CameraImageRecords.h"
#include "CameraRecords.h"
#include "CameraScheduleRecords.h"
#include "IpCameraAdvancedRecords.h"
#include "IvaRecords.h"
#include "NetworkRecords.h"
#include "PosAndAlarmIoRecords.h"
#include "PtzGroups.h"
#include "PtzRecords.h"
#include "QuorSetting.h"
#include "SettingEntries.h"
#include "StorageRecords.h"
#include "SystemRecords.h"
#include "UserRecords.h"
#include "WholeSystemRecord.h"

namespace quorsetting {

namespace {

struct BlockEntry {
    int32_t id;
    const FieldTable* table;
};

// Both week descriptions cover one whole WeekHourTable and differ only in value form: 1320002 and
// 3100002 use rows, 2130003 uses cells.
constexpr SettingField kWeekRows[] = {{0, "", ValueForm::WeekTableRows, 0, sizeof(WeekHourTable)}};
constexpr SettingField kWeekCells[] = {{0, "", ValueForm::WeekTableCells, 0, sizeof(WeekHourTable)}};
constexpr FieldTable kWeekRowsTable{kWeekRows};
constexpr FieldTable kWeekCellsTable{kWeekCells};

// Negative ids are the negated action codes that actionBlock in SettingActions.cpp makes, so -74
// belongs to action 74 and cannot meet a setting id, which is positive. Without a row for such an
// id, hasBlock is false and the action ends with 0 before anything is queued. Two ids may share a
// description when their blocks have the same layout, as 1210002 and 1210003 do.
constexpr BlockEntry kBlocks[] = {
    {-59, &kAddDiskTable},
    {-71, &kFormatDiskTable},
    {-74, &kCalculatorSizeTable},
    {-75, &kCalculatorDaysTable},
    {-76, &kClockReadTable},
    {-77, &kCalculatorAnswerTable},
    {-78, &kDeviceInformationTable},
    {-79, &kClockWriteTable},
    {-80, &kTimeSyncTable},
    {-92, &kSystemInformationTable},
    {-198, &kFactoryResetTable},
    {1000000, &kWholeSystemTable},
    {1000001, &kVersionTable},
    {1100002, &kStorageOptionsTable},
    {1100003, &kDiskTable},
    {1200001, &kServerNameTable},
    {1200002, &kNetworkAdvancedTable},
    {1210001, &kInterfaceBasicsTable},
    {1210002, &kIpAddressTable},
    {1210003, &kIpAddressTable},
    {1210004, &kPppoeTable},
    {1210005, &kDdnsTable},
    {1300001, &kLanguageVideoTable},
    {1300002, &kTimeServerTable},
    {1300003, &kDaylightTimeTable},
    {1300004, &kAutoLoginTable},
    {1300005, &kSystemAdvanceTable},
    {1310002, &kHolidayTable},
    {1320001, &kBackupTargetTable},
    {1320002, &kWeekRowsTable},
    {1400000, &kPosAndAlarmIoTable},
    {1410000, &kPosDeviceTableHeadTable},
    {1410002, &kPosDeviceTable},
    {1410003, &kPosDisplayTimeTable},
    {1420001, &kAlarmIoPointsTable},
    {1420002, &kAlarmIoTextsTable},
    {1430001, &kAlarmIoPointsTable},
    {1430002, &kAlarmIoTextsTable},
    {1440002, &kDiskTable},
    {2130003, &kWeekCellsTable},
    {4000000, &kUserTableTable},
    {4100001, &kUserAccountTable},
    {4100002, &kUserRightsTable},
    {4100003, &kUserTimeSpanTable},
    {4100004, &kUserRemoteAccessTable},
    {3100002, &kWeekRowsTable},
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

// The camera family's blocks and the camera queries' replies.
constexpr BlockEntry kCameraBlocks[] = {
    {2000000, &kCameraListTable},
    {2100000, &kCameraRecordTable},
    {2100001, &kCameraConnectionTable},
    {2100002, &kCameraGeneralTable},
    {2110001, &kCameraVideoAdjustTable},
    {2110002, &kCameraFourWordTable},
    {2110003, &kAnalogCameraAudioTable},
    {2110004, &kCameraMotionRegionTable},
    {2110005, &kCameraMaskRegionTable},
    {2120001, &kCameraVideoAdjustTable},
    {2120002, &kCameraStreamTable},
    {2120003, &kIpCameraAudioTable},
    {2120004, &kCameraSixWordTable},
    {2121001, &kAlarmIoPointsTable},
    {2121002, &kCameraIoNameTable},
    {2122001, &kAlarmIoPointsTable},
    {2122002, &kCameraIoNameTable},
    {2130001, &kCameraEventTimesTable},
    {2130002, &kCameraRecordTriggerTable},
    {2120005, &kIpCamTwoWordTable},
    {2120006, &kIpCamWhiteBalanceTable},
    {2120007, &kIpCamColourTable},
    {2120008, &kIpCamAdvancedPictureTable},
    {2120009, &kIpCamExposureTable},
    {2120010, &kIpCamThreeWordTable},
    {2120011, &kIpCamFocusZoomTable},
    {2120012, &kIpCamRoiTable},
    {2120013, &kIpCamSmartStreamTable},
    {2120014, &kIpCamPrivacyMaskTable},
    {2120015, &kIpCamMotionDetectionTable},
    {2140001, &kIvaSelectionTable},
    {2140002, &kIvaCrossLineTable},
    {2140003, &kIvaTamperingTable},
    {2140004, &kIvaMissingObjectTable},
    {2140005, &kIvaSuspiciousObjectTable},
    {-85, &kCameraThreeValueListTable},
    {-86, &kCameraFourStatusWordsTable},
    {-87, &kCameraStatusListTable},
};

// The PTZ family's blocks; an analog camera's id and an IP camera's share the block's description.
constexpr BlockEntry kPtzBlocks[] = {
    {5100001, &kPtzEnabledTable},
    {5200001, &kPtzEnabledTable},
    {5100002, &kPtzConnectionTable},
    {5100003, &kPtzPresetTable},
    {5200002, &kPtzPresetTable},
    {5100004, &kPtzAutoPanTable},
    {5200003, &kPtzAutoPanTable},
    {5100005, &kPtzSpeedTable},
    {5200004, &kPtzSpeedTable},
};

struct GroupEntry {
    int32_t id;
    std::span<const GroupMember> members;
};

// The third value, an entry stride, marks a member's block as a list; a fourth gives the number of
// entries that lie inline in the record itself.
constexpr GroupMember kStorageMembers[] = {
    {1100002, offsetof(StorageRecord, options)},
    {1100003, offsetof(StorageRecord, disks), sizeof(DiskEntry)},
};
constexpr GroupMember kDiskArrayMembers[] = {{1440002, 0, sizeof(DiskEntry)}};

constexpr GroupMember kInterfaceMembers[] = {
    {1210001, offsetof(NetworkInterfaceRecord, basics)},
    {1210002, offsetof(NetworkInterfaceRecord, staticAddress)},
    {1210003, offsetof(NetworkInterfaceRecord, currentAddress)},
    {1210004, offsetof(NetworkInterfaceRecord, pppoe)},
    {1210005, offsetof(NetworkInterfaceRecord, ddns)},
};
// Derived from the array's type, so the loops that check and write the interfaces follow a change
// of its length.
constexpr int32_t kInterfaceCount = sizeof NetworkSettingRecord::interfaces / sizeof(NetworkInterfaceRecord);
// 1210000 is itself a group, which needs the inline count: checkMember refuses a member without
// one unless its id has a field table.
constexpr GroupMember kNetworkMembers[] = {
    {1200001, offsetof(NetworkSettingRecord, serverName)},
    {1200002, offsetof(NetworkSettingRecord, advanced)},
    {1210000, offsetof(NetworkSettingRecord, interfaces), sizeof(NetworkInterfaceRecord), kInterfaceCount},
};

using Configuration = SystemConfigurationRecord;
// The last two offsets are sums because this record embeds a BackupScheduleBlock, while group
// 1320000 takes that block as its whole record and counts from its start.
constexpr GroupMember kConfigurationMembers[] = {
    {1300001, offsetof(Configuration, languageVideo)},
    {1300002, offsetof(Configuration, timeServer)},
    {1300003, offsetof(Configuration, daylightTime)},
    {1300004, offsetof(Configuration, autoLogin)},
    {1300005, offsetof(Configuration, systemAdvance)},
    {1310002, offsetof(Configuration, holidays), sizeof(HolidayEntry)},
    {1320001, offsetof(Configuration, backup) + offsetof(BackupScheduleBlock, target)},
    {1320002, offsetof(Configuration, backup) + offsetof(BackupScheduleBlock, schedule)},
};
constexpr GroupMember kHolidayMembers[] = {{1310002, 0, sizeof(HolidayEntry)}};
constexpr GroupMember kBackupMembers[] = {
    {1320001, offsetof(BackupScheduleBlock, target)},
    {1320002, offsetof(BackupScheduleBlock, schedule)},
};

constexpr GroupMember kSensorMembers[] = {
    {1420001, offsetof(AlarmIoSettings, points)},
    {1420002, offsetof(AlarmIoSettings, texts)},
};
constexpr GroupMember kRelayMembers[] = {
    {1430001, offsetof(AlarmIoSettings, points)},
    {1430002, offsetof(AlarmIoSettings, texts)},
};

constexpr GroupMember kUserMembers[] = {
    {4100001, offsetof(UserEntry, account)},
    {4100002, offsetof(UserEntry, rights)},
    {4100003, offsetof(UserEntry, timeSpan)},
    {4100004, offsetof(UserEntry, remoteAccess)},
};

// None of these ids has a field table as well; if one did, readBlock, checkBlock and writeBlock
// would use the table and pass over the members.
constexpr GroupEntry kGroups[] = {
    {1100000, kStorageMembers},
    {1200000, kNetworkMembers},
    {1210000, kInterfaceMembers},
    {1300000, kConfigurationMembers},
    {1310000, kHolidayMembers},
    {1320000, kBackupMembers},
    {1420000, kSensorMembers},
    {1430000, kRelayMembers},
    {4100000, kUserMembers},
    {1440000, kDiskArrayMembers},
    {3000000, alarmgroups::kAlarmListMembers},
    {3100000, alarmgroups::kRuleMembers},
    {3110000, alarmgroups::kConditionMembers},
    {3111000, alarmgroups::kOtherConditionMembers},
    {3120000, alarmgroups::kActionMembers},
    {3121000, alarmgroups::kMailMembers},
    {2110000, cameragroups::kAnalogMembers},
    {2120000, cameragroups::kIpMembers},
    {2121000, cameragroups::kSensorListMembers},
    {2122000, cameragroups::kRelayListMembers},
    {2130000, cameragroups::kScheduleMembers},
    {2140000, cameragroups::kIvaMembers},
    {5100000, ptzgroups::kAnalogMembers},
    {5200000, ptzgroups::kIpMembers},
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
    // Working on a copy leaves the caller's count as it was when it is cut below, and memcpy puts
    // no alignment demand on the address. With count 40 and capacity 16, at most 16 entries are
    // searched.
    SettingListHeader header;
    std::memcpy(&header, list, sizeof header);
    header.count = std::min(header.count, header.capacity);
    void* entry = matchEntry(header, member.entryStride, index);
    return entry == nullptr ? nullptr : blockOf(entry, member.entryOffset);
}

} // namespace

// Returns the first match over the four tables; no id stands in two of them, so their order does
// not affect the result. Null means a group id or an unknown id, and callers have to tell those
// two apart through groupMembersOf.
const FieldTable* fieldTableOf(int32_t id) {
    for (std::span<const BlockEntry> blocks :
         {std::span<const BlockEntry>(kBlocks), std::span<const BlockEntry>(kAlarmBlocks),
          std::span<const BlockEntry>(kCameraBlocks), std::span<const BlockEntry>(kPtzBlocks)}) {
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

// The ids served here have neither a field table nor a group, so hasBlock is false for them and
// readBlock would do nothing. Other ids give null, so the result has to be tested before it is
// called.
ListEntryReader listEntryReaderOf(int32_t id) {
    switch (id) {
    case 1100001:
        return readDiskIds;
    case 1310001:
        return readHolidayIds;
    case 1410001:
        return readPosDeviceIds;
    case 4000001:
        return readUserIds;
    case 3000001:
        return readAlarmIds;
    case 2000001:
        return readCameraNumbers;
    default:
        return nullptr;
    }
}

bool hasBlock(int32_t id) {
    return fieldTableOf(id) != nullptr || !groupMembersOf(id).empty();
}

// An id with neither table nor group reaches readGroupItem with no members: the item is dropped
// without an error. checkBlock and writeBlock answer 1004 for the same id.
void readBlock(int32_t id, const SettingItem& item, void* record) {
    if (const FieldTable* table = fieldTableOf(id))
        table->read(item, record);
    else
        readGroupItem(groupMembersOf(id), item, record);
}

int checkBlock(int32_t id, const void* record) {
    if (const FieldTable* table = fieldTableOf(id))
        return table->check(record);
    return checkGroup(groupMembersOf(id), record);
}

// The id argument picks the layout, not the setting id in the header; for a group, writeMember
// replaces the header's id member by member.
int writeBlock(SettingQueue& queue, const SettingHeader& header, int32_t id, const void* record) {
    if (const FieldTable* table = fieldTableOf(id))
        return table->write(queue, header, record);
    return writeGroup(queue, header, groupMembersOf(id), record);
}

namespace {

bool isMemberOf(int32_t group, int32_t id) {
    const std::span<const GroupMember> members = groupMembersOf(group);
    return std::any_of(members.begin(), members.end(),
                       [id](const GroupMember& member) { return member.id == id; });
}

// The block of the member that takes the item: its own block, or the entry of its table (or of its inline
// entries) that the item's index matches. Null when the item is not the member's or no entry matches.
void* memberBlockFor(const GroupMember& member, const SettingItem& item, void* record) {
    void* block = blockOf(record, member.offset);
    // An item of a nested group carries the id of a block inside an entry, not member.id, so the
    // group's direct members are asked. Item 1210002 passes for a NetworkSettingRecord because
    // group 1210000 lists it; its index then picks the interface, and the address returned is the
    // start of that interface, not of its staticAddress.
    if (member.inlineEntries > 0)
        return isMemberOf(member.id, item.settingId)
                   ? matchEntry(block, member.inlineEntries, member.entryStride, item.index)
                   : nullptr;
    // readGroupItem uses the field table without a test for null, and this condition guarantees
    // that it exists.
    if (member.id != item.settingId || fieldTableOf(member.id) == nullptr)
        return nullptr;
    // A stride without inline entries means the block is a list header through which the entries
    // are reached; otherwise the item's index plays no part.
    if (member.entryStride > 0)
        return entryBlock(block, member, item.index);
    return block;
}

const void* entryOf(const void* block, const GroupMember& member, int32_t entry) {
    return blockOf(block, member.entryStride * static_cast<size_t>(entry));
}

// Refuses a member that has neither inline entries nor a field table, which writeMember relies on
// when it calls through the table pointer. Inline entries are checked in order up to the first
// failure.
int checkMember(const GroupMember& member, const void* record) {
    const void* block = blockOf(record, member.offset);
    if (member.inlineEntries == 0)
        return fieldTableOf(member.id) == nullptr ? KYVCODE_E_INVALID_PARAMETER
                                                  : checkBlock(member.id, block);
    for (int32_t entry = 0; entry < member.inlineEntries; ++entry)
        if (int result = checkBlock(member.id, entryOf(block, member, entry)); result != KYVCODE_S_OKAY)
            return result;
    return KYVCODE_S_OKAY;
}

// The header is taken by value, so the id and index set here do not carry over to the next member.
int writeMember(SettingQueue& queue, SettingHeader header, const GroupMember& member, const void* record) {
    const void* block = blockOf(record, member.offset);
    header.settingId = member.id;
    // The caller's index is passed on as it came, such as the camera number set by
    // writeAllRecordSchedules.
    if (member.inlineEntries == 0)
        return fieldTableOf(member.id)->write(queue, header, block);
    for (int32_t entry = 0; entry < member.inlineEntries; ++entry) {
        // The entry's position becomes the index. For interface 1 the header starts as 1210000
        // with index 1; the nested writeGroup then replaces the id in turn by 1210001 to 1210005
        // and keeps the 1, which tells the interfaces apart.
        header.index = entry;
        if (int result = writeBlock(queue, header, member.id, entryOf(block, member, entry));
            result != KYVCODE_S_OKAY)
            return result;
    }
    return KYVCODE_S_OKAY;
}

} // namespace

void readGroupItem(std::span<const GroupMember> members, const SettingItem& item, void* record) {
    // The loop does not stop at a match, so an item fills the block of every member that takes it;
    // an item that no member takes changes nothing.
    for (const GroupMember& member : members) {
        void* block = memberBlockFor(member, item, record);
        if (block == nullptr)
            continue;
        // Here the block is the start of an entry, so readBlock goes down into the member's own
        // group, which adds the offset: item 1210002 ends up in staticAddress of the chosen
        // interface.
        if (member.inlineEntries > 0)
            readBlock(member.id, item, block);
        else
            fieldTableOf(member.id)->read(item, block);
    }
}

int checkGroup(std::span<const GroupMember> members, const void* record) {
    // groupMembersOf gives an empty list for an unknown group id, so such an id is refused instead
    // of passing with nothing to check.
    if (record == nullptr || members.empty())
        return KYVCODE_E_INVALID_PARAMETER;
    for (const GroupMember& member : members)
        if (int result = checkMember(member, record); result != KYVCODE_S_OKAY)
            return result;
    return KYVCODE_S_OKAY;
}

int writeGroup(SettingQueue& queue, SettingHeader header, std::span<const GroupMember> members,
               const void* record) {
    // The whole group is checked before its first member is written, so a record that fails the
    // check adds nothing to the queue. When queuing itself fails part way, the items queued before
    // are not taken back here. Nested groups are checked once more when writeBlock reaches them.
    if (int result = checkGroup(members, record); result != KYVCODE_S_OKAY)
        return result;
    for (const GroupMember& member : members)
        if (int result = writeMember(queue, header, member, record); result != KYVCODE_S_OKAY)
            return result;
    return KYVCODE_S_OKAY;
}

} // namespace quorsetting
