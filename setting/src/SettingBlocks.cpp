#include "SettingBlocks.h"

#include <algorithm>
#include <iterator>

#include "QuorSetting.h"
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
    {-76, &kClockReadTable},
    {-78, &kDeviceInformationTable},
    {-79, &kClockWriteTable},
    {-92, &kSystemInformationTable},
    {-198, &kFactoryResetTable},
    {1000001, &kVersionTable},
    {1320002, &kWeekRowsTable},
    {2130003, &kWeekCellsTable},
    {3100002, &kWeekRowsTable},
};

const void* blockOf(const void* record, size_t offset) {
    return static_cast<const char*>(record) + offset;
}

void* blockOf(void* record, size_t offset) {
    return static_cast<char*>(record) + offset;
}

} // namespace

const FieldTable* fieldTableOf(int32_t id) {
    const auto found = std::find_if(std::begin(kBlocks), std::end(kBlocks),
                                    [id](const BlockEntry& entry) { return entry.id == id; });
    return found == std::end(kBlocks) ? nullptr : found->table;
}

std::span<const GroupMember> groupMembersOf(int32_t) {
    return {};
}

ListEntryReader listEntryReaderOf(int32_t) {
    return nullptr;
}

void readGroupItem(std::span<const GroupMember> members, const SettingItem& item, void* record) {
    for (const GroupMember& member : members)
        if (member.id == item.settingId)
            if (const FieldTable* table = fieldTableOf(member.id))
                table->read(item, blockOf(record, member.offset));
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
