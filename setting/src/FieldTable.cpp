#include "FieldTable.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>

#include "DigitCells.h"
#include "OsTimeText.h"
#include "QuorSetting.h"
#include "ReplyReaders.h"
#include "WeekHourTableItems.h"

namespace quorsetting {

namespace {

constexpr const char* kKeyNames[] = {"type=", "index=", "number=", "unit="};
constexpr const char* kCapacityUnits[] = {"", "KB", "MB", "GB", "TB"};

const char* capacityUnitName(int32_t unit) {
    return unit > 0 && unit < static_cast<int32_t>(std::size(kCapacityUnits)) ? kCapacityUnits[unit] : "";
}

int32_t capacityUnitOf(const char* text) {
    for (int32_t unit = 1; text != nullptr && unit < static_cast<int32_t>(std::size(kCapacityUnits)); ++unit)
        if (std::strcmp(text, kCapacityUnits[unit]) == 0)
            return unit;
    return 0;
}

bool keyMatches(const char* fieldKey, const char* itemKey) {
    return std::all_of(std::begin(kKeyNames), std::end(kKeyNames), [&](const char* name) {
        const std::optional<int32_t> wanted = keyNumber(fieldKey, name);
        return !wanted || *wanted == keyNumberOrZero(itemKey, name);
    });
}

bool isWeekTable(ValueForm form) {
    return form == ValueForm::WeekTableRows || form == ValueForm::WeekTableCells;
}

bool takesEveryItem(ValueForm form) {
    return isWeekTable(form) || form == ValueForm::Record;
}

WeekTableForm weekTableFormOf(ValueForm form) {
    return form == ValueForm::WeekTableRows ? WeekTableForm::Rows : WeekTableForm::Cells;
}

// The cells of a cell list follow its count word.
size_t cellRoom(const SettingField& field) {
    return field.width / sizeof(int32_t) - 1;
}

int32_t wordAt(const void* record, size_t offset) {
    int32_t word = 0;
    std::memcpy(&word, static_cast<const char*>(record) + offset, sizeof word);
    return word;
}

int32_t rowsOf(const SettingField& field) {
    return std::max(field.rows, 1);
}

// The words of one digit list row.
int32_t digitRoomOf(const SettingField& field) {
    return static_cast<int32_t>(field.width / sizeof(int32_t));
}

// How many digits a write sends: the count word, cut to the row's words.
int32_t digitCountOf(const SettingField& field, const void* record) {
    if ((field.flags & kAllDigits) != 0)
        return digitRoomOf(field);
    return std::clamp(wordAt(record, field.digits.offset), 0, digitRoomOf(field));
}

// How many rows a write sends: all of them, or the count word cut to them.
int32_t sentRowsOf(const SettingField& field, const void* record) {
    if (field.rowCountOffset == kEveryRow)
        return rowsOf(field);
    return std::clamp(wordAt(record, field.rowCountOffset), 0, rowsOf(field));
}

// The field's key, for a repeated field with the row's index before or after it.
std::string keyOf(const SettingField& field, int32_t row) {
    if (field.rows == 0)
        return field.key;
    const std::string index = "index=" + std::to_string(row);
    if (*field.key == '\0')
        return index;
    return field.indexPlace == IndexPlace::First ? index + " " + field.key : field.key + (" " + index);
}

// One row of a field, as a field of its own (its key is the caller's to set).
SettingField rowOf(const SettingField& field, int32_t row) {
    SettingField one = field;
    one.offset += static_cast<size_t>(row) * (field.stride != 0 ? field.stride : field.width);
    return one;
}

std::string digitListKey(const char* key, int32_t count) {
    const std::string numbers = "number=" + std::to_string(count) + " unit=1";
    return *key == '\0' ? numbers : key + (" " + numbers);
}

template <typename T> T* at(void* record, const SettingField& field) {
    return reinterpret_cast<T*>(static_cast<char*>(record) + field.offset);
}

template <typename T> const T* at(const void* record, const SettingField& field) {
    return reinterpret_cast<const T*>(static_cast<const char*>(record) + field.offset);
}

// The cells a cell list sends: its count, cut to the cells the record holds where the field allows.
int32_t sentCellCount(const void* record, const SettingField& field) {
    const int32_t count = *at<int32_t>(record, field);
    const auto room = static_cast<int32_t>(cellRoom(field));
    return (field.flags & kCountCutToRoom) != 0 ? std::min(count, room) : count;
}

// The count of a cell list that can be sent: within the cells the record holds, each cell one digit (a wider
// cell would shift the cells after it).
bool isSendableCellList(const void* record, const SettingField& field) {
    const int32_t count = sentCellCount(record, field);
    if (count < 0 || static_cast<size_t>(count) > cellRoom(field))
        return false;
    return areDigitCells({at<int32_t>(record, field) + 1, static_cast<size_t>(count)});
}

int queueCellList(SettingQueue& queue, const SettingHeader& header, const SettingField& field,
                  const void* record) {
    const int32_t count = sentCellCount(record, field);
    const std::string cells = digitCellText({at<int32_t>(record, field) + 1, static_cast<size_t>(count)});
    char key[64];
    std::snprintf(key, sizeof key, "unit=%d number=%d", kDigitCellUnit, count);
    return queue.queueTextItem(header, cells.c_str(), field.kind, key);
}

void readCellList(const SettingItem& item, const SettingField& field, void* record) {
    int32_t* count = at<int32_t>(record, field);
    int32_t cells = 1;
    if (std::optional<int32_t> number = keyNumber(item.key, "number=")) {
        cells = std::clamp(*number, 0, static_cast<int32_t>(cellRoom(field)));
        *count = cells;
    }
    if (keyNumber(item.key, "unit=") == kDigitCellUnit)
        readDigitCells(item.value, cells, {count + 1, cellRoom(field)});
}

constexpr size_t kDashedNumberCount = 4;

int queueDashedNumbers(SettingQueue& queue, const SettingHeader& header, const SettingField& field,
                       const void* record) {
    int32_t numbers[kDashedNumberCount] = {};
    std::memcpy(numbers, at<char>(record, field), sizeof numbers);
    char text[64];
    std::snprintf(text, sizeof text, "%d-%d-%d-%d", numbers[0], numbers[1], numbers[2], numbers[3]);
    return queue.queueTextItem(header, text, field.kind, field.key);
}

void readDashedNumbers(const char* text, const SettingField& field, void* record) {
    if (text == nullptr || std::count(text, text + std::strlen(text), '-') != kDashedNumberCount - 1)
        return;
    int32_t numbers[kDashedNumberCount] = {};
    if (std::sscanf(text, "%d-%d-%d-%d", &numbers[0], &numbers[1], &numbers[2], &numbers[3]) ==
        static_cast<int>(kDashedNumberCount))
        std::memcpy(at<char>(record, field), numbers, sizeof numbers);
}

// 64-bit slots: the low half first.
size_t slotCount(const SettingField& field) {
    return field.width / sizeof(NumberSlot64);
}

NumberSlot64 slotAt(const void* record, const SettingField& field, size_t slot) {
    NumberSlot64 number{};
    std::memcpy(&number, at<char>(record, field) + slot * sizeof number, sizeof number);
    return number;
}

int64_t wideOf(const NumberSlot64& slot) {
    return static_cast<int64_t>(static_cast<uint64_t>(static_cast<uint32_t>(slot.high)) << 32 |
                                static_cast<uint32_t>(slot.low));
}

int queueSlotNumbers(SettingQueue& queue, const SettingHeader& header, const SettingField& field,
                     const void* record) {
    std::string text;
    for (size_t slot = 0; slot < slotCount(field); ++slot) {
        const NumberSlot64 number = slotAt(record, field, slot);
        text += (slot == 0 ? "" : "-") + std::to_string(field.form == ValueForm::WideNumbers ? wideOf(number)
                                                                                            : number.low);
    }
    return queue.queueTextItem(header, text.c_str(), field.kind, field.key);
}

// The dashes part the numbers; each number read goes into the low half of its slot, up to the first that
// is none.
void readSlotNumbers(const char* text, const SettingField& field, void* record) {
    if (text == nullptr)
        return;
    std::string numbers(text);
    std::replace(numbers.begin(), numbers.end(), '-', '\t');
    const char* next = numbers.c_str();
    for (size_t slot = 0; slot < slotCount(field); ++slot) {
        char* end = nullptr;
        const long long number = std::strtoll(next, &end, 10);
        if (end == next)
            return;
        next = end;
        const auto low = static_cast<int32_t>(static_cast<uint32_t>(number));
        std::memcpy(at<char>(record, field) + slot * sizeof(NumberSlot64), &low, sizeof low);
    }
}

size_t entryCount(const SettingField& field) {
    return (field.width - sizeof(int32_t)) / field.entryWidth;
}

int queueIndexedTexts(SettingQueue& queue, const SettingHeader& header, const SettingField& field,
                      const void* record) {
    const int32_t count = std::clamp(*at<int32_t>(record, field), 0, static_cast<int32_t>(entryCount(field)));
    const char* entries = at<char>(record, field) + sizeof(int32_t);
    for (int32_t i = 0; i < count; ++i) {
        const char* text = entries + field.entryWidth * static_cast<size_t>(i);
        const std::string value(text, strnlen(text, field.entryWidth - 1));
        const std::string key = "index=" + std::to_string(i);
        if (int result = queue.queueTextItem(header, value.c_str(), field.kind, key.c_str());
            result != KYVCODE_S_OKAY)
            return result;
    }
    return KYVCODE_S_OKAY;
}

void readIndexedText(const SettingItem& item, const SettingField& field, void* record) {
    const int32_t i = keyNumberOrZero(item.key, "index=");
    if (i < 0 || static_cast<size_t>(i) >= entryCount(field))
        return;
    char* text = at<char>(record, field) + sizeof(int32_t) + field.entryWidth * static_cast<size_t>(i);
    const size_t length = item.value == nullptr ? 0 : strnlen(item.value, field.entryWidth - 1);
    std::memcpy(text, item.value == nullptr ? "" : item.value, length);
    text[length] = '\0';
}

int queueField(SettingQueue& queue, const SettingHeader& header, const SettingField& field,
               const void* record) {
    switch (field.form) {
    case ValueForm::Number: {
        int32_t value = 0;
        std::memcpy(&value, at<char>(record, field), sizeof value);
        return queue.queueIntItem(header, field.key, field.kind, value);
    }
    case ValueForm::Text: {
        const char* text = at<char>(record, field);
        const std::string value(text, strnlen(text, field.width > 0 ? field.width - 1 : 0));
        return queue.queueTextItem(header, value.c_str(), field.kind, field.key);
    }
    case ValueForm::WeekTableRows:
    case ValueForm::WeekTableCells:
        return writeWeekHourTable(queue, header, weekTableFormOf(field.form),
                                  at<WeekHourTable>(record, field));
    case ValueForm::OsTimeText:
    case ValueForm::OsTimeTextCountingDashes: {
        KyvTime time{};
        std::memcpy(&time, at<char>(record, field), sizeof time);
        return queue.queueTextItem(header, osTimeText(time).c_str(), field.kind, field.key);
    }
    case ValueForm::CapacityUnit: {
        int32_t unit = 0;
        std::memcpy(&unit, at<char>(record, field), sizeof unit);
        return queue.queueTextItem(header, capacityUnitName(unit), field.kind, field.key);
    }
    case ValueForm::CellList:
        return queueCellList(queue, header, field, record);
    case ValueForm::DashedNumbers:
        return queueDashedNumbers(queue, header, field, record);
    case ValueForm::IndexedTexts:
        return queueIndexedTexts(queue, header, field, record);
    case ValueForm::Record:
        return field.codec->write(queue, header, at<char>(record, field));
    case ValueForm::WideNumbers:
    case ValueForm::SlotNumbers:
        return queueSlotNumbers(queue, header, field, record);
    case ValueForm::DigitList: {
        const int32_t count = digitCountOf(field, record);
        const std::string digits = digitCellText({at<int32_t>(record, field), static_cast<size_t>(count)});
        return queue.queueTextItem(header, digits.c_str(), field.kind, digitListKey(field.key, count).c_str());
    }
    }
    return KYVCODE_E_INVALID_PARAMETER;
}

// Every row of the field; a failure the field may have is passed over.
int queueRows(SettingQueue& queue, const SettingHeader& header, const SettingField& field,
              const void* record) {
    for (int32_t row = 0; row < sentRowsOf(field, record); ++row) {
        const std::string key = keyOf(field, row);
        SettingField one = rowOf(field, row);
        one.key = key.c_str();
        const int result = queueField(queue, header, one, record);
        if (result != KYVCODE_S_OKAY && (field.flags & kMayFailToQueue) == 0)
            return result;
    }
    return KYVCODE_S_OKAY;
}

bool isSendableDigitList(const SettingField& field, const void* record) {
    for (int32_t row = 0; row < rowsOf(field); ++row)
        if (!areDigitCells({at<int32_t>(record, rowOf(field, row)), static_cast<size_t>(digitCountOf(field, record))}))
            return false;
    return true;
}

void readField(const SettingItem& item, const SettingField& field, void* record) {
    switch (field.form) {
    case ValueForm::Number:
        if (std::optional<int32_t> value = valueNumber(item.value))
            std::memcpy(at<char>(record, field), &*value, sizeof *value);
        return;
    case ValueForm::Text: {
        char* text = at<char>(record, field);
        const size_t length = item.value == nullptr ? 0 : strnlen(item.value, field.width - 1);
        if (length > 0)
            std::memcpy(text, item.value, length);
        text[length] = '\0';
        return;
    }
    case ValueForm::WeekTableRows:
    case ValueForm::WeekTableCells:
        readWeekHourTable(&item, at<WeekHourTable>(record, field));
        return;
    case ValueForm::OsTimeText:
    case ValueForm::OsTimeTextCountingDashes: {
        KyvTime time{};
        std::memcpy(&time, at<char>(record, field), sizeof time);
        readOsTimeText(item.value, field.form == ValueForm::OsTimeTextCountingDashes, time);
        std::memcpy(at<char>(record, field), &time, sizeof time);
        return;
    }
    case ValueForm::CapacityUnit: {
        const int32_t unit = capacityUnitOf(item.value);
        std::memcpy(at<char>(record, field), &unit, sizeof unit);
        return;
    }
    case ValueForm::CellList:
        readCellList(item, field, record);
        return;
    case ValueForm::DashedNumbers:
        readDashedNumbers(item.value, field, record);
        return;
    case ValueForm::IndexedTexts:
        readIndexedText(item, field, record);
        return;
    case ValueForm::Record:
        field.codec->read(item, at<char>(record, field));
        return;
    case ValueForm::WideNumbers:
    case ValueForm::SlotNumbers:
        readSlotNumbers(item.value, field, record);
        return;
    case ValueForm::DigitList: {
        const int32_t count = std::clamp(keyNumberOrZero(item.key, "number="), 0, digitRoomOf(field));
        if (field.digits.storedByRead)
            std::memcpy(static_cast<char*>(record) + field.digits.offset, &count, sizeof count);
        readDigitCells(item.value, count, {at<int32_t>(record, field), static_cast<size_t>(count)});
        return;
    }
    }
}

bool isForField(const SettingField& field, const SettingItem& item) {
    if (item.kind != field.kind || (field.flags & kNotRead) != 0)
        return false;
    if ((field.flags & kIndexRequired) != 0 && !keyNumber(item.key, "index="))
        return false;
    if ((field.flags & kUnitOneRequired) != 0 && keyNumber(item.key, "unit=") != kDigitCellUnit)
        return false;
    return keyMatches(field.key, item.key);
}

// The row a reply item goes to; nothing for an index outside the rows.
std::optional<int32_t> rowOfItem(const SettingField& field, const SettingItem& item) {
    if (field.rows == 0)
        return 0;
    const int32_t row = keyNumberOrZero(item.key, "index=");
    if (row < 0 || row >= field.rows)
        return std::nullopt;
    return row;
}

} // namespace

int FieldTable::check(const void* record) const {
    if (record == nullptr)
        return KYVCODE_E_INVALID_PARAMETER;
    for (const SettingField& field : fields_)
        if (isWeekTable(field.form) &&
            !isSendableWeekHourTable(*at<WeekHourTable>(record, field), weekTableFormOf(field.form)))
            return KYVCODE_E_INVALID_PARAMETER;
    for (const SettingField& field : fields_)
        if ((field.form == ValueForm::CellList && !isSendableCellList(record, field)) ||
            (field.form == ValueForm::DigitList && !isSendableDigitList(field, record)))
            return KYVCODE_E_INVALID_PARAMETER;
    for (const SettingField& field : fields_)
        if (field.rowCountOffset != kEveryRow && wordAt(record, field.rowCountOffset) < 0 &&
            (field.flags & kNegativeCountSendsNone) == 0)
            return 0;
    for (const SettingField& field : fields_)
        if (field.form == ValueForm::Record)
            if (int result = field.codec->check(at<char>(record, field)); result != KYVCODE_S_OKAY)
                return result;
    return KYVCODE_S_OKAY;
}

int FieldTable::write(SettingQueue& queue, const SettingHeader& header, const void* record) const {
    if (int result = check(record); result != KYVCODE_S_OKAY)
        return result;
    for (const SettingField& field : fields_) {
        if (field.use == FieldUse::ReadOnly)
            continue;
        if (int result = queueRows(queue, header, field, record); result != KYVCODE_S_OKAY)
            return result;
    }
    return KYVCODE_S_OKAY;
}

void FieldTable::read(const SettingItem& item, void* record) const {
    for (const SettingField& field : fields_) {
        if (field.use == FieldUse::WriteOnly)
            continue;
        if (takesEveryItem(field.form)) {
            readField(item, field, record);
            continue;
        }
        const std::optional<int32_t> row = isForField(field, item) ? rowOfItem(field, item) : std::nullopt;
        if (row)
            readField(item, rowOf(field, *row), record);
    }
}

} // namespace quorsetting
