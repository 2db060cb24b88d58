#include "IvaRecords.h"

#include <algorithm>
#include <array>
#include <cstddef>

#include "IpCameraAdvancedRecords.h"
#include "QuorSetting.h"

namespace quorsetting {

namespace {

constexpr SettingField kSelectionFields[] = {
    selectorField(),
    numberField(65, "type=113", offsetof(IvaSelectionBlock, mode)),
};

// Line rows: each field for every line in turn, as many lines as the count names. Line i's two type-80
// numbers lie in slots 3i and 3i + 1 of the line numbers, its two type-25 numbers six slots further on.
using CrossLine = IvaCrossLineBlock;
constexpr int32_t kLines = 2;
constexpr size_t kLineCount = offsetof(CrossLine, lineCount);
constexpr size_t kPairSlots = 2;
constexpr size_t kLineStride = 3 * sizeof(NumberSlot64);
constexpr size_t kType25Slot = 6;

constexpr SettingField lineRows(SettingField field) {
    return countedRows(field, kLines, kLineCount);
}

constexpr SettingField numberPairRows(const char* key, size_t firstSlot) {
    const SettingField pair{165, key, ValueForm::SlotNumbers,
                            offsetof(CrossLine, lineNumbers) + firstSlot * sizeof(NumberSlot64),
                            kPairSlots * sizeof(NumberSlot64)};
    return entryRows(pair, kLines, kLineStride, kLineCount);
}

// A write sends the type-151 value keyed by its type; a query takes it from any kind-54 item.
constexpr SettingField kCrossLineFields[] = {
    selectorField(),
    numberField(38, "type=151", offsetof(CrossLine, display)),
    writeOnly(numberField(54, "type=151", offsetof(CrossLine, displayTime))),
    readOnly(numberField(54, "", offsetof(CrossLine, displayTime))),
    numberField(70, "type=147", kLineCount),
    lineRows(numberField(38, "type=147", offsetof(CrossLine, lineOn))),
    lineRows(numberField(38, "type=143", offsetof(CrossLine, arrow1))),
    lineRows(numberField(38, "type=144", offsetof(CrossLine, arrow2))),
    lineRows(numberField(163, "", offsetof(CrossLine, angle))),
    lineRows(numberField(70, "type=145", offsetof(CrossLine, cellCount))),
    lineRows(textField(164, "", offsetof(CrossLine, cellList), sizeof CrossLine::cellList[0])),
    numberPairRows("type=80 unit=9", 0),
    numberPairRows("type=25 unit=9", kType25Slot),
};

constexpr SettingField kTamperingFields[] = {
    selectorField(),
    numberField(38, "type=152", offsetof(IvaTamperingBlock, tamperingOn)),
};

// The suspicious object starts as the missing object does, but for the type of the word that switches the
// detection on, and adds an area of its own.
using Missing = IvaMissingObjectBlock;
using Suspicious = IvaSuspiciousObjectBlock;
static_assert(offsetof(Missing, area) == offsetof(Suspicious, area) &&
                  offsetof(Missing, missingObjectOn) == offsetof(Suspicious, suspiciousObjectOn),
              "both object blocks share their first words");

constexpr size_t kObjectFieldCount = 7;

constexpr std::array<SettingField, kObjectFieldCount> objectFields(const char* onKey) {
    return {{
        selectorField(),
        numberField(38, "type=151", offsetof(Missing, display)),
        numberField(38, onKey, offsetof(Missing, missingObjectOn)),
        numberField(102, "", offsetof(Missing, sensitivity)),
        numberField(54, "type=87", offsetof(Missing, detectionDuration)),
        numberField(54, "type=72", offsetof(Missing, alertDuration)),
        fiveNumbers(97, "type=148 unit=4", offsetof(Missing, area)),
    }};
}

constexpr std::array<SettingField, kObjectFieldCount + 1> suspiciousObjectFields() {
    std::array<SettingField, kObjectFieldCount + 1> fields{};
    const std::array<SettingField, kObjectFieldCount> first = objectFields("type=150");
    std::copy(first.begin(), first.end(), fields.begin());
    fields.back() = fiveNumbers(97, "type=146 unit=4", offsetof(Suspicious, detectionZone));
    return fields;
}

constexpr auto kMissingObjectFields = objectFields("type=149");
constexpr auto kSuspiciousObjectFields = suspiciousObjectFields();

} // namespace

extern const FieldTable kIvaSelectionTable{kSelectionFields};
extern const FieldTable kIvaCrossLineTable{kCrossLineFields};
extern const FieldTable kIvaTamperingTable{kTamperingFields};
extern const FieldTable kIvaMissingObjectTable{kMissingObjectFields};
extern const FieldTable kIvaSuspiciousObjectTable{kSuspiciousObjectFields};

} // namespace quorsetting
