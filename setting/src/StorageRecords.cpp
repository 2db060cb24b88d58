/*
 * Translates storage settings between fixed records and setting items. A table row ties an item
 * kind and a key text, which may be empty, to the offset of a member, so the field tables can
 * check and write a record without code for each member. The storage record goes through
 * kStorageOptionsTable after a check of its own, while writeDiskList queues its items directly
 * because ids and names sit in two parallel arrays. A failing queue call ends a disk list at once,
 * and the items queued before it are not taken back here.
 */
#include "StorageRecords.h"

#include <cstddef>
#include <string>

#include "SettingEntries.h"

namespace quorsetting {

namespace {

using Options = StorageOptions;

// The kind alone does not pick a member: 38 and 29 both come with type=70, and only kind and key
// together tell deleteRecordedData from deleteRecordedDataDays.
constexpr SettingField kOptionsFields[] = {
    numberField(38, "type=55", offsetof(Options, k38t55)),
    numberField(38, "type=70", offsetof(Options, deleteRecordedData)),
    numberField(29, "type=70", offsetof(Options, deleteRecordedDataDays)),
    numberField(38, "type=71", offsetof(Options, deleteEventsAndAlarms)),
    numberField(29, "type=71", offsetof(Options, deleteEventsAndAlarmsDays)),
    numberField(38, "type=57", offsetof(Options, overwrite)),
    numberField(38, "type=154", offsetof(Options, k38t154)),
    numberField(29, "type=154", offsetof(Options, k29t154)),
};

constexpr SettingField kDiskFields[] = {
    textField(69, "", offsetof(DiskEntry, name), sizeof DiskEntry::name),
    textField(66, "", offsetof(DiskEntry, k66), sizeof DiskEntry::k66),
    textField(76, "", offsetof(DiskEntry, k76), sizeof DiskEntry::k76),
    numberField(108, "", offsetof(DiskEntry, k108)),
    {122, "", ValueForm::CapacityUnit, offsetof(DiskEntry, capacityUnit), sizeof(int32_t)},
    textField(120, "type=33", offsetof(DiskEntry, k120t33), sizeof DiskEntry::k120t33),
    numberField(110, "", offsetof(DiskEntry, status)),
    numberField(120, "type=112", offsetof(DiskEntry, k120t112)),
    numberField(32, "", offsetof(DiskEntry, k32)),
    numberField(45, "", offsetof(DiskEntry, k45)),
    textField(120, "type=65", offsetof(DiskEntry, k120t65), sizeof DiskEntry::k120t65),
};

// Adding a disk uses the same DiskEntry as kDiskFields but sends two members, one of them the id,
// which kDiskFields leaves out.
constexpr SettingField kAddDiskFields[] = {
    numberField(121, "", offsetof(DiskEntry, id)),
    textField(69, "", offsetof(DiskEntry, name), sizeof DiskEntry::name),
};

constexpr SettingField kFormatDiskFields[] = {
    textField(120, "type=33", offsetof(DiskEntry, k120t33), sizeof DiskEntry::k120t33),
    numberField(121, "", offsetof(DiskEntry, id)),
    textField(69, "", offsetof(DiskEntry, name), sizeof DiskEntry::name),
};

// The texts the calculator sends are the caller's zero-terminated texts, within the longest value there is.
constexpr size_t kAnswerWidth = 256;

constexpr SettingField kCalculatorSizeFields[] = {textField(45, "", 0, kLongestValue)};
constexpr SettingField kCalculatorDaysFields[] = {textField(54, "", 0, kLongestValue)};
// Both rows point at offset 0, so the record is the caller's buffer itself, and either kind fills
// the same 256 bytes.
constexpr SettingField kCalculatorAnswerFields[] = {textField(45, "", 0, kAnswerWidth),
                                                    textField(54, "", 0, kAnswerWidth)};

constexpr int32_t kDiskIdKind = 121;
constexpr int32_t kDiskNameKind = 69;

} // namespace

extern const FieldTable kStorageOptionsTable{kOptionsFields};
extern const FieldTable kDiskTable{kDiskFields};
extern const FieldTable kAddDiskTable{kAddDiskFields};
extern const FieldTable kFormatDiskTable{kFormatDiskFields};
extern const FieldTable kCalculatorSizeTable{kCalculatorSizeFields};
extern const FieldTable kCalculatorDaysTable{kCalculatorDaysFields};
extern const FieldTable kCalculatorAnswerTable{kCalculatorAnswerFields};

void readDiskIds(const SettingItem& item, void* record, int32_t tableSize) {
    readEntryId(item, *static_cast<SettingListHeader*>(record), sizeof(DiskEntry), tableSize);
}

// Even an empty disk table needs a non-null entries pointer. The 0 for a table with disks is not
// KYVCODE_S_OKAY, so callers stop on it as they do on an error: with a count of 3,
// writeStorageRecord returns 0 before it touches the queue.
int checkStorageRecord(const StorageRecord* record) {
    if (record == nullptr || record->disks.entries == nullptr)
        return KYVCODE_E_INVALID_PARAMETER;
    if (record->disks.count > 0)
        return 0;
    return kStorageOptionsTable.check(&record->options);
}

int writeStorageRecord(SettingQueue& queue, const SettingHeader& header, const StorageRecord* record) {
    if (int result = checkStorageRecord(record); result != KYVCODE_S_OKAY)
        return result;
    return kStorageOptionsTable.write(queue, header, &record->options);
}

int writeDiskList(SettingQueue& queue, const SettingHeader& header, const DiskListRecord* record) {
    if (record == nullptr)
        return KYVCODE_E_INVALID_PARAMETER;
    if (record->count < 0)
        return 0;
    // The tables may be null when the count is 0, since neither loop then runs.
    if (record->count > 0 && (record->ids == nullptr || record->names == nullptr))
        return KYVCODE_E_INVALID_PARAMETER;
    for (int32_t i = 0; i < record->count; ++i)
        if (int result = queue.queueIntItem(header, indexKey(i).c_str(), kDiskIdKind, record->ids[i]);
            result != KYVCODE_S_OKAY)
            return result;
    // Two disks give four items: ids at positions 0 and 1, then names at positions 0 and 1. The
    // position in the key is what pairs a name with its id. Note that queueTextItem takes the text
    // before the kind and the key last, unlike queueIntItem.
    for (int32_t i = 0; i < record->count; ++i)
        if (int result = queue.queueTextItem(header, record->names[i], kDiskNameKind, indexKey(i).c_str());
            result != KYVCODE_S_OKAY)
            return result;
    return KYVCODE_S_OKAY;
}

} // namespace quorsetting
