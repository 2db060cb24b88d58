/*
 * Reads the recorder's camera query replies into records, one item per call. Two lists are filled
 * through codecs that find the entry for the item's camera and hand the item to that entry's field
 * table; the four status words use a plain table, and the capacity record has a reader of its own.
 * A count or an index from a capacity reply is held to the room the caller gave.
 */
#include "CameraActionRecords.h"

#include <algorithm>
#include <cstring>

#include "ReplyReaders.h"
#include "SettingEntries.h"

namespace quorsetting {

namespace {

using ThreeValues = CameraThreeValueEntry;
using Status = CameraStatusEntry;
using StatusWords = CameraFourStatusWords;

constexpr int32_t kCountType = 104;
// kStatusFields also uses kind 11, for bitRate; which one is meant depends on the record being
// read.
constexpr int32_t kUsedKind = 11;
constexpr int32_t kTotalKind = 62;

constexpr SettingField numberRows(int32_t kind, size_t offset, int32_t rows) {
    return {kind, "", ValueForm::Number, offset, sizeof(int32_t), rows};
}

constexpr SettingField kThreeValueFields[] = {
    numberField(98, "", offsetof(ThreeValues, k98)),
    numberRows(140, offsetof(ThreeValues, k140), 3),
    numberRows(141, offsetof(ThreeValues, k141), 3),
};

constexpr SettingField kStatusFields[] = {
    numberField(23, "", offsetof(Status, connectionState)), numberField(96, "", offsetof(Status, k96)),
    numberField(133, "", offsetof(Status, k133)),           numberField(142, "", offsetof(Status, k142)),
    numberField(11, "", offsetof(Status, bitRate)),         numberField(44, "", offsetof(Status, frameRate)),
};

constexpr SettingField kFourStatusWordFields[] = {
    numberField(38, "type=14", offsetof(StatusWords, k38t14)),
    numberField(38, "type=55", offsetof(StatusWords, k38t55)),
    numberField(38, "type=91", offsetof(StatusWords, k38t91)),
    numberField(38, "type=64", offsetof(StatusWords, k38t64)),
};

// readByCamera takes these by reference as template arguments, which needs objects of static
// storage.
constexpr FieldTable kThreeValueEntryTable{kThreeValueFields};
constexpr FieldTable kStatusEntryTable{kStatusFields};

// A list the recorder fills by camera number: the item goes to the entry of its camera number, or the first
// free entry before it, within the count and the capacity.
template <const FieldTable& entryTable, size_t stride> void readByCamera(const SettingItem& item, void* record) {
    SettingListHeader list;
    std::memcpy(&list, record, sizeof list);
    // The inner max keeps the upper bound from falling below 0, as std::clamp needs its bounds in
    // order. Count 10 with capacity 4 gives 4; capacity -3 gives 0. An item for which matchEntry
    // finds no entry is dropped.
    const int32_t count = std::clamp(list.count, 0, std::max(list.capacity, 0));
    if (void* entry = matchEntry(list.entries, count, stride, item.index))
        entryTable.read(item, entry);
}

// Query replies only: nothing of these lists is ever sent.
int refuseWrite(const void*) {
    return KYVCODE_E_INVALID_PARAMETER;
}

int writeNothing(SettingQueue&, const SettingHeader&, const void*) {
    return KYVCODE_E_INVALID_PARAMETER;
}

// readByCamera copies sizeof(SettingListHeader) bytes out of the list, so the types must have the
// same size.
static_assert(sizeof(CameraThreeValueList) == sizeof(SettingListHeader) &&
                  sizeof(CameraStatusList) == sizeof(SettingListHeader) &&
                  offsetof(CameraStatusList, entries) == offsetof(SettingListHeader, entries),
              "the camera query lists are read as list headers");

// A codec's three functions are the check, the write and the read; here the first two always
// refuse.
constexpr RecordCodec kThreeValueListCodec{refuseWrite, writeNothing,
                                           readByCamera<kThreeValueEntryTable, sizeof(ThreeValues)>};
constexpr RecordCodec kStatusListCodec{refuseWrite, writeNothing, readByCamera<kStatusEntryTable, sizeof(Status)>};
constexpr SettingField kThreeValueListFields[] = {recordField(kThreeValueListCodec)};
constexpr SettingField kStatusListFields[] = {recordField(kStatusListCodec)};

// Stores the value at `index` of an array of `room` words.
void storeAt(int32_t* words, int32_t room, const SettingItem& item) {
    // With room 16 the last index stored is 15. A value that gives no number leaves the word as it
    // was.
    const int32_t index = keyNumberOrZero(item.key, "index=");
    if (words == nullptr || index < 0 || index >= room)
        return;
    if (const std::optional<int32_t> value = valueNumber(item.value))
        words[index] = *value;
}

} // namespace

extern const FieldTable kCameraThreeValueListTable{kThreeValueListFields};
extern const FieldTable kCameraFourStatusWordsTable{kFourStatusWordFields};
extern const FieldTable kCameraStatusListTable{kStatusListFields};

// room is the length of both pixel arrays and must not be negative, as it is the upper bound of
// the clamp. Pixel items are checked against room and not against record.count, so they may arrive
// before the count item.
void readCameraCapacity(const SettingItem& item, CameraCapacityRecord& record, int32_t room) {
    if (item.kind == kCountKind && keyNumberOrZero(item.key, "type=") == kCountType) {
        if (const std::optional<int32_t> count = valueNumber(item.value))
            record.count = std::clamp(*count, 0, room);
    } else if (item.kind == kUsedKind) {
        storeAt(record.usedPixels, room, item);
    } else if (item.kind == kTotalKind) {
        storeAt(record.totalPixels, room, item);
    }
}

} // namespace quorsetting
