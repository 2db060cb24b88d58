/*
 * Describes the general settings as field tables and writes a whole configuration record. A write
 * first runs checkConfigurationRecord, then queues the five fixed blocks, the holidays and the
 * backup target, stopping at the first result other than success. The fixed blocks are driven by
 * two parallel arrays of ids and offsets, whereas holidays go through their own table, one item
 * group per entry. On the reading side, readHolidayIds puts the ids of a list read into the
 * holiday table.
 */
#include "ConfigurationRecords.h"

#include <algorithm>
#include <cstddef>

#include "SettingBlocks.h"
#include "SettingEntries.h"

namespace quorsetting {

namespace {

using Daylight = DaylightTimeBlock;
using Advance = SystemAdvanceBlock;

// Each field has a kind of its own, so no key text is needed.
constexpr SettingField kLanguageVideoFields[] = {
    numberField(58, "", offsetof(LanguageVideoBlock, language)),
    numberField(127, "", offsetof(LanguageVideoBlock, videoFormat)),
};

constexpr SettingField kTimeServerFields[] = {
    textField(150, "", offsetof(TimeServerBlock, serverName), sizeof TimeServerBlock::serverName),
    numberField(38, "type=83", offsetof(TimeServerBlock, autoSync)),
    numberField(117, "type=113", offsetof(TimeServerBlock, autoSyncPeriod)),
    numberField(118, "type=113", offsetof(TimeServerBlock, timeZone)),
};

// Describes the same block as kTimeServerFields but without autoSyncPeriod, so going through this
// table neither sends nor changes the period.
constexpr SettingField kTimeSyncFields[] = {
    textField(150, "", offsetof(TimeServerBlock, serverName), sizeof TimeServerBlock::serverName),
    numberField(38, "type=83", offsetof(TimeServerBlock, autoSync)),
    numberField(118, "type=113", offsetof(TimeServerBlock, timeZone)),
};

// The size is that of a KyvTime, so the offset must point at a member of that type even though the
// value travels as text.
constexpr SettingField timeField(const char* key, size_t offset) {
    return {28, key, ValueForm::OsTimeText, offset, sizeof(KyvTime)};
}

// The start and end fields go out under a narrower key than the recorder answers them with: each is sent
// under one and read under the other.
constexpr SettingField kDaylightFields[] = {
    numberField(38, "type=18", offsetof(Daylight, enabled)),
    writeOnly(numberField(65, "type=18", offsetof(Daylight, mode))),
    readOnly(numberField(65, "", offsetof(Daylight, mode))),
    writeOnly(timeField("type=80 index=0 unit=6", offsetof(Daylight, startTime))),
    writeOnly(timeField("type=25 index=0 unit=6", offsetof(Daylight, endTime))),
    readOnly(timeField("type=80 unit=6", offsetof(Daylight, startTime))),
    readOnly(timeField("type=25 unit=6", offsetof(Daylight, endTime))),
    writeOnly(numberField(67, "type=80 index=1", offsetof(Daylight, startMonth))),
    writeOnly(numberField(129, "type=80 index=1", offsetof(Daylight, startWeek))),
    writeOnly(numberField(29, "type=80 index=1", offsetof(Daylight, startWeekday))),
    writeOnly(numberField(50, "type=80 index=1", offsetof(Daylight, startHour))),
    writeOnly(numberField(67, "type=25 index=1", offsetof(Daylight, endMonth))),
    writeOnly(numberField(129, "type=25 index=1", offsetof(Daylight, endWeek))),
    writeOnly(numberField(29, "type=25 index=1", offsetof(Daylight, endWeekday))),
    writeOnly(numberField(50, "type=25 index=1", offsetof(Daylight, endHour))),
    readOnly(numberField(67, "type=80", offsetof(Daylight, startMonth))),
    readOnly(numberField(129, "type=80", offsetof(Daylight, startWeek))),
    readOnly(numberField(29, "type=80", offsetof(Daylight, startWeekday))),
    readOnly(numberField(50, "type=80", offsetof(Daylight, startHour))),
    readOnly(numberField(67, "type=25", offsetof(Daylight, endMonth))),
    readOnly(numberField(129, "type=25", offsetof(Daylight, endWeek))),
    readOnly(numberField(29, "type=25", offsetof(Daylight, endWeekday))),
    readOnly(numberField(50, "type=25", offsetof(Daylight, endHour))),
    numberField(54, "type=51 index=0", offsetof(Daylight, biasMinutes)),
    numberField(54, "type=51 index=1", offsetof(Daylight, biasHours)),
};

constexpr SettingField kAutoLoginFields[] = {
    numberField(38, "type=8", offsetof(AutoLoginBlock, enabled)),
    textField(30, "", offsetof(AutoLoginBlock, userName), sizeof AutoLoginBlock::userName),
};

// Kind 54 occurs three times and is separated by type; k54t60 is only filled by reads, so changing
// it has no effect on what is sent.
constexpr SettingField kSystemAdvanceFields[] = {
    numberField(65, "type=60", offsetof(Advance, playbackMode)),
    numberField(27, "", offsetof(Advance, dateFormat)),
    numberField(54, "type=10", offsetof(Advance, autoScanPeriod)),
    readOnly(numberField(54, "type=60", offsetof(Advance, k54t60))),
    numberField(122, "", offsetof(Advance, temperatureUnit)),
    numberField(54, "type=21", offsetof(Advance, posDisplayTime)),
};

// A holiday's date and weekly rule share their item; the number of dashes in the text tells them apart.
constexpr SettingField kHolidayFields[] = {
    readOnly(numberField(121, "", offsetof(HolidayEntry, id))),
    numberField(70, "type=41", offsetof(HolidayEntry, k70t41)),
    numberField(120, "", offsetof(HolidayEntry, k120)),
    textField(69, "", offsetof(HolidayEntry, name), sizeof HolidayEntry::name),
    {28, "type=84 unit=6", ValueForm::OsTimeTextCountingDashes, offsetof(HolidayEntry, date), sizeof(KyvTime)},
    {28, "type=84 unit=6", ValueForm::DashedNumbers, offsetof(HolidayEntry, weeklyRule),
     sizeof HolidayEntry::weeklyRule},
};

// Both switches use kind 38, so their types 61 and 68 are what keep them apart.
constexpr SettingField kBackupTargetFields[] = {
    textField(76, "", offsetof(BackupTargetBlock, savePath), sizeof BackupTargetBlock::savePath),
    numberField(38, "type=61", offsetof(BackupTargetBlock, includePlayer)),
    numberField(38, "type=68", offsetof(BackupTargetBlock, deleteRecordFilesAfterBackup)),
};

// Position i here belongs to position i in kBlockOffsets. Adding, removing or moving a block means
// changing both arrays alike, or an id would be paired with another block's bytes. The order is
// also the order of writing.
constexpr int32_t kBlockIds[] = {1300001, 1300002, 1300003, 1300004, 1300005};
constexpr size_t kBlockOffsets[] = {
    offsetof(SystemConfigurationRecord, languageVideo), offsetof(SystemConfigurationRecord, timeServer),
    offsetof(SystemConfigurationRecord, daylightTime),  offsetof(SystemConfigurationRecord, autoLogin),
    offsetof(SystemConfigurationRecord, systemAdvance),
};
// Holidays and backup stand outside the arrays because each needs its own step: the holidays are a
// list of entries behind a pointer, and the backup goes out after them.
constexpr int32_t kHolidayId = 1310002;
constexpr int32_t kBackupId = 1320000;

const char* bytesOf(const SystemConfigurationRecord* record, size_t offset) {
    // The offsets count bytes, so the record is viewed as char before adding; adding to the record
    // pointer itself would step by whole records.
    return reinterpret_cast<const char*>(record) + offset;
}

// The holidays a write sends: those in use, within the room the caller gave.
int32_t sentHolidayCount(const SettingListHeader& holidays) {
    // A count of 12 with capacity 8 gives 8, and a negative count or capacity gives 0. The inner
    // max keeps the clamp's bounds in order when the capacity is negative.
    return std::clamp(holidays.count, 0, std::max(holidays.capacity, 0));
}

// The header comes by value, so setting its id and index here does not disturb the caller's copy.
int writeHolidays(SettingQueue& queue, SettingHeader header, const SettingListHeader& holidays) {
    const auto* entries = static_cast<const HolidayEntry*>(holidays.entries);
    header.settingId = kHolidayId;
    for (int32_t entry = 0; entry < sentHolidayCount(holidays); ++entry) {
        // The holiday's id travels as the header's index, which is why the id field in
        // kHolidayFields is read-only.
        header.index = entries[entry].id;
        if (int result = kHolidayTable.write(queue, header, &entries[entry]); result != KYVCODE_S_OKAY)
            return result;
    }
    return KYVCODE_S_OKAY;
}

} // namespace

extern const FieldTable kLanguageVideoTable{kLanguageVideoFields};
extern const FieldTable kTimeServerTable{kTimeServerFields};
extern const FieldTable kDaylightTimeTable{kDaylightFields};
extern const FieldTable kAutoLoginTable{kAutoLoginFields};
extern const FieldTable kSystemAdvanceTable{kSystemAdvanceFields};
extern const FieldTable kHolidayTable{kHolidayFields};
extern const FieldTable kBackupTargetTable{kBackupTargetFields};
extern const FieldTable kTimeSyncTable{kTimeSyncFields};

int checkConfigurationRecord(const SystemConfigurationRecord* record) {
    // The holiday array is required even when the count is 0, so a record without holidays still
    // needs a non-null entries pointer.
    if (record == nullptr || record->holidays.entries == nullptr)
        return KYVCODE_E_INVALID_PARAMETER;
    // A negative count gives 0 rather than an error code; since that is not KYVCODE_S_OKAY,
    // writeConfigurationRecord passes it on and queues nothing.
    if (record->holidays.count < 0)
        return 0;
    // Stops at the first block that fails, so the result is that of the earliest one in array
    // order.
    for (size_t block = 0; block < std::size(kBlockIds); ++block)
        if (int result = checkBlock(kBlockIds[block], bytesOf(record, kBlockOffsets[block]));
            result != KYVCODE_S_OKAY)
            return result;
    return checkBlock(kBackupId, &record->backup);
}

// The record here is the holiday list header itself, not the whole configuration record, so the
// caller must pass exactly that type behind the void pointer.
void readHolidayIds(const SettingItem& item, void* record, int32_t tableSize) {
    readEntryId(item, *static_cast<SettingListHeader*>(record), sizeof(HolidayEntry), tableSize);
}

int writeConfigurationRecord(SettingQueue& queue, const SettingHeader& header,
                             const SystemConfigurationRecord* record) {
    // Checking comes before the first queued item, so a record refused here leaves the queue as it
    // was.
    if (int result = checkConfigurationRecord(record); result != KYVCODE_S_OKAY)
        return result;
    SettingHeader blockHeader = header;
    for (size_t block = 0; block < std::size(kBlockIds); ++block) {
        blockHeader.settingId = kBlockIds[block];
        // The id is needed twice: the header labels the queued items, and the argument selects the
        // block's description.
        if (int result = writeBlock(queue, blockHeader, kBlockIds[block], bytesOf(record, kBlockOffsets[block]));
            result != KYVCODE_S_OKAY)
            return result;
    }
    // Passes the caller's header, not blockHeader, whose id is still that of the last block,
    // 1300005.
    if (int result = writeHolidays(queue, header, record->holidays); result != KYVCODE_S_OKAY)
        return result;
    // Replaces the id left by the loop; the index is still the caller's, because writeHolidays
    // changed only its own copy.
    blockHeader.settingId = kBackupId;
    return writeBlock(queue, blockHeader, kBackupId, &record->backup);
}

} // namespace quorsetting
