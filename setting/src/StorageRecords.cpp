#include "StorageRecords.h"

#include <cstddef>

#include "SettingEntries.h"

namespace quorsetting {

namespace {

constexpr SettingField number(int32_t kind, const char* key, size_t offset) {
    return {kind, key, ValueForm::Number, offset, sizeof(int32_t)};
}

constexpr SettingField text(int32_t kind, const char* key, size_t offset, size_t width) {
    return {kind, key, ValueForm::Text, offset, width};
}

using Options = StorageOptions;

constexpr SettingField kOptionsFields[] = {
    number(38, "type=55", offsetof(Options, k38t55)),
    number(38, "type=70", offsetof(Options, deleteRecordedData)),
    number(29, "type=70", offsetof(Options, deleteRecordedDataDays)),
    number(38, "type=71", offsetof(Options, deleteEventsAndAlarms)),
    number(29, "type=71", offsetof(Options, deleteEventsAndAlarmsDays)),
    number(38, "type=57", offsetof(Options, overwrite)),
    number(38, "type=154", offsetof(Options, k38t154)),
    number(29, "type=154", offsetof(Options, k29t154)),
};

constexpr SettingField kDiskFields[] = {
    text(69, "", offsetof(DiskEntry, name), sizeof DiskEntry::name),
    text(66, "", offsetof(DiskEntry, k66), sizeof DiskEntry::k66),
    text(76, "", offsetof(DiskEntry, k76), sizeof DiskEntry::k76),
    number(108, "", offsetof(DiskEntry, k108)),
    {122, "", ValueForm::CapacityUnit, offsetof(DiskEntry, capacityUnit), sizeof(int32_t)},
    text(120, "type=33", offsetof(DiskEntry, k120t33), sizeof DiskEntry::k120t33),
    number(110, "", offsetof(DiskEntry, status)),
    number(120, "type=112", offsetof(DiskEntry, k120t112)),
    number(32, "", offsetof(DiskEntry, k32)),
    number(45, "", offsetof(DiskEntry, k45)),
    text(120, "type=65", offsetof(DiskEntry, k120t65), sizeof DiskEntry::k120t65),
};

constexpr SettingField kAddDiskFields[] = {
    number(121, "", offsetof(DiskEntry, id)),
    text(69, "", offsetof(DiskEntry, name), sizeof DiskEntry::name),
};

constexpr SettingField kFormatDiskFields[] = {
    text(120, "type=33", offsetof(DiskEntry, k120t33), sizeof DiskEntry::k120t33),
    number(121, "", offsetof(DiskEntry, id)),
    text(69, "", offsetof(DiskEntry, name), sizeof DiskEntry::name),
};

} // namespace

extern const FieldTable kStorageOptionsTable{kOptionsFields};
extern const FieldTable kDiskTable{kDiskFields};
extern const FieldTable kAddDiskTable{kAddDiskFields};
extern const FieldTable kFormatDiskTable{kFormatDiskFields};

void readDiskIds(const SettingItem& item, void* record, int32_t tableSize) {
    readEntryId(item, *static_cast<SettingListHeader*>(record), sizeof(DiskEntry), tableSize);
}

int writeStorageRecord(SettingQueue& queue, const SettingHeader& header, const StorageRecord* record) {
    if (record == nullptr || record->disks.entries == nullptr)
        return KYVCODE_E_INVALID_PARAMETER;
    if (record->disks.count > 0)
        return 0;
    return kStorageOptionsTable.write(queue, header, &record->options);
}

} // namespace quorsetting
