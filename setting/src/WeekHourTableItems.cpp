/*
 * Turns a week of 7 by 24 hour cells, plus up to 32 extra rows, into setting items and applies
 * such items back to a table. Writing checks the table, then queues the days, the two numbers
 * beside them and the extra rows. Reading takes one item at a time, picks the target by kind and
 * works out the form of a day item from its key. Nothing is cleared between items, so a table
 * keeps whatever the reply does not mention.
 */
#include "WeekHourTableItems.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <span>
#include <string>

#include "ReplyReaders.h"

namespace quorsetting {

namespace {

constexpr int32_t kDayRowKind = 100;
constexpr int32_t kBesideKind = 38;
constexpr int32_t kExtraCountKind = 70;
constexpr int32_t kExtraRowKind = 49;
constexpr int32_t kTableType = 41;
constexpr int32_t kDigitUnit = 1;
constexpr int kDays = 7;
constexpr int kHours = 24;
constexpr int kCells = kDays * kHours;
constexpr int kExtraRowRoom = 32;

using Row = std::span<const int32_t, kHours>;

int32_t* cellWords(WeekHourTable& table) {
    return &table.days[0][0];
}

// A digit row spends one character per cell, and digitsOf just adds the cell to '0': a 12 would
// come out as '<' instead of a number.
bool isDigitRow(Row row) {
    return std::all_of(row.begin(), row.end(), [](int32_t cell) { return cell >= 0 && cell <= 9; });
}

// A count of 40 becomes 32. A negative count passes through unchanged, so isSendableWeekHourTable
// turns it away first.
int extraRowsToSend(const WeekHourTable& table) {
    return std::min(table.extraRowCount, kExtraRowRoom);
}

} // namespace

bool isSendableWeekHourTable(const WeekHourTable& table, WeekTableForm form) {
    if (table.extraRowCount < 0)
        return false;
    // In the Cells form a day cell goes out as a whole integer, so its range does not matter. The
    // extra rows are digit rows in both forms and are checked either way.
    if (form == WeekTableForm::Rows)
        for (const auto& day : table.days)
            if (!isDigitRow(day))
                return false;
    for (int row = 0; row < extraRowsToSend(table); ++row)
        if (!isDigitRow(table.extraRows[row]))
            return false;
    return true;
}

namespace {

std::string digitsOf(Row row) {
    std::string text;
    for (int32_t cell : row)
        text += static_cast<char>('0' + cell);
    return text;
}

// Row 2 gives "index=2 number=24 unit=1 ". The unit marks a digit row for the reader, and the
// number says how many digits count.
std::string rowKey(int row) {
    char key[64];
    std::snprintf(key, sizeof key, "%s=%d %s=%d %s=%d ", "index", row, "number", kHours, "unit", kDigitUnit);
    return key;
}

int queueRow(SettingQueue& queue, const SettingHeader& header, int32_t kind, int row, Row cells) {
    return queue.queueTextItem(header, digitsOf(cells).c_str(), kind, rowKey(row).c_str());
}

int queueDays(SettingQueue& queue, const SettingHeader& header, WeekTableForm form,
              const WeekHourTable& table) {
    if (form == WeekTableForm::Rows) {
        for (int day = 0; day < kDays; ++day)
            if (int result = queueRow(queue, header, kDayRowKind, day, table.days[day]);
                result != KYVCODE_S_OKAY)
                return result;
        return KYVCODE_S_OKAY;
    }
    // Cells are numbered straight through the week: cell 30 is day 1, hour 6, as 30 / 24 is 1 and
    // 30 % 24 is 6. readDayItem relies on the same numbering.
    for (int cell = 0; cell < kCells; ++cell) {
        char key[32];
        std::snprintf(key, sizeof key, "%s=%d ", "index", cell);
        if (int result =
                queue.queueIntItem(header, key, kDayRowKind, table.days[cell / kHours][cell % kHours]);
            result != KYVCODE_S_OKAY)
            return result;
    }
    return KYVCODE_S_OKAY;
}

// Cells of a digit row from a value text: the i-th character as a digit, 0 for a non-digit or past the text.
void readDigits(const char* value, int number, int32_t* cells) {
    const size_t length = value == nullptr ? 0 : std::strlen(value);
    // At most one row is filled, and cells from number on keep their old values. The value "1203"
    // with a number of 6 gives 1, 2, 0, 3, 0, 0; a number of 0 or less changes nothing.
    for (int i = 0; i < std::min(number, kHours); ++i) {
        const char letter = static_cast<size_t>(i) < length ? value[i] : '\0';
        cells[i] = letter >= '0' && letter <= '9' ? letter - '0' : 0;
    }
}

void readDayItem(const SettingItem& item, WeekHourTable& table) {
    const std::optional<int32_t> unit = keyNumber(item.key, "unit=");
    const int32_t index = keyNumberOrZero(item.key, "index=");
    // Without a unit the item is one cell, indexed 0 to 167 over the week; with unit 1 it is a day
    // row, indexed 0 to 6. Other units are ignored, and a missing index counts as 0.
    if (!unit) {
        const std::optional<int32_t> value = valueNumber(item.value);
        if (value && index >= 0 && index < kCells)
            cellWords(table)[index] = *value;
        return;
    }
    if (*unit == kDigitUnit && index >= 0 && index < kDays)
        readDigits(item.value, keyNumberOrZero(item.key, "number="), table.days[index]);
}

void readExtraRow(const SettingItem& item, WeekHourTable& table) {
    const int32_t index = keyNumberOrZero(item.key, "index=");
    // An absent unit compares unequal to 1, so such items are skipped. The index is held against
    // the room of 32 and not against extraRowCount, so rows may arrive before their count.
    if (keyNumber(item.key, "unit=") == kDigitUnit && index >= 0 && index < kExtraRowRoom)
        readDigits(item.value, keyNumberOrZero(item.key, "number="), table.extraRows[index]);
}

std::optional<int32_t> typedValue(const SettingItem& item) {
    if (keyNumber(item.key, "type=") != kTableType)
        return std::nullopt;
    return valueNumber(item.value);
}

} // namespace

int writeWeekHourTable(SettingQueue& queue, const SettingHeader& header, WeekTableForm form,
                       const WeekHourTable* table) {
    if (table == nullptr || !isSendableWeekHourTable(*table, form))
        return KYVCODE_E_INVALID_PARAMETER;
    if (int result = queueDays(queue, header, form, *table); result != KYVCODE_S_OKAY)
        return result;
    if (int result = queue.queueIntItem(header, "type=41", kBesideKind, table->k38t41);
        result != KYVCODE_S_OKAY)
        return result;
    // The count sent is the capped one, so that it agrees with the number of rows that follow.
    const int extraRows = extraRowsToSend(*table);
    if (int result = queue.queueIntItem(header, "type=41", kExtraCountKind, extraRows);
        result != KYVCODE_S_OKAY)
        return result;
    for (int row = 0; row < extraRows; ++row)
        if (int result = queueRow(queue, header, kExtraRowKind, row, table->extraRows[row]);
            result != KYVCODE_S_OKAY)
            return result;
    return KYVCODE_S_OKAY;
}

int readWeekHourTable(const SettingItem* item, WeekHourTable* table) {
    if (item == nullptr || table == nullptr)
        return KYVCODE_E_INVALID_PARAMETER;
    switch (item->kind) {
    case kDayRowKind:
        readDayItem(*item, *table);
        break;
    case kBesideKind:
        // An item of another type, or without a readable number, leaves the old value in place.
        table->k38t41 = typedValue(*item).value_or(table->k38t41);
        break;
    case kExtraCountKind:
        // The count stays within the rows the table holds.
        if (std::optional<int32_t> count = typedValue(*item))
            table->extraRowCount = std::clamp(*count, 0, kExtraRowRoom);
        break;
    case kExtraRowKind:
        readExtraRow(*item, *table);
        break;
    default:
        break;
    }
    return KYVCODE_S_OKAY;
}

} // namespace quorsetting
