#pragma once

#include "FieldTable.h"
#include "QuorSetting.h"

namespace quorsetting {

// Record descriptions of the advanced IP-camera blocks that the query and write actions carry one at a time:
// the type-119 block, white balance, colour, advanced picture, exposure, the type-137 block, focus and zoom,
// and the region records (regions of interest, smart stream, privacy mask, motion detection).
extern const FieldTable kIpCamTwoWordTable;
extern const FieldTable kIpCamWhiteBalanceTable;
extern const FieldTable kIpCamColourTable;
extern const FieldTable kIpCamAdvancedPictureTable;
extern const FieldTable kIpCamExposureTable;
extern const FieldTable kIpCamThreeWordTable;
extern const FieldTable kIpCamFocusZoomTable;
extern const FieldTable kIpCamRoiTable;
extern const FieldTable kIpCamSmartStreamTable;
extern const FieldTable kIpCamPrivacyMaskTable;
extern const FieldTable kIpCamMotionDetectionTable;

// The selector at word 0: a query sends it and its reply may overwrite it.
constexpr SettingField selectorField() {
    return numberField(120, "", 0);
}

// Five numbers in 64-bit slots (a key ending in unit=4) at `offset`.
constexpr SettingField fiveNumbers(int32_t kind, const char* key, size_t offset) {
    return {kind, key, ValueForm::SlotNumbers, offset, 5 * sizeof(NumberSlot64)};
}

// A field of each of `rows` entries, `stride` bytes apart, keyed "index=i" before its key; a write sends as
// many entries as the count word at `countOffset` names, cut to the entries there are.
constexpr SettingField entryRows(SettingField field, int32_t rows, size_t stride, size_t countOffset) {
    return strided(countedRows(field, rows, countOffset), stride);
}

// An array of entries in a block: where the first lies, how many the block holds, the bytes of each, and the
// count word (byte position in the block) of the entries a write sends.
struct EntryList {
    size_t offset;
    int32_t entries;
    size_t entrySize;
    size_t countOffset;
};

// A field of every entry of `list`, `field.offset` being its place within an entry.
constexpr SettingField listRows(const EntryList& list, SettingField field) {
    field.offset += list.offset;
    return entryRows(field, list.entries, list.entrySize, list.countOffset);
}

} // namespace quorsetting
