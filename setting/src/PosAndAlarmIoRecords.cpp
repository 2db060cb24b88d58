/*
 * Moves POS devices, the POS display time and the alarm points between records and setting items.
 * Single devices and the display time are plain field tables; the other records need loops or
 * lookups, so each has a check, a write and a read function bundled in a codec, which a table
 * carries as its one field. The whole record builds on these: it passes its three parts to the
 * block functions under their group ids, and sorts incoming items by setting id. Writers stop at
 * the first result other than KYVCODE_S_OKAY.
 */
#include "PosAndAlarmIoRecords.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>

#include "ReplyReaders.h"
#include "SettingBlocks.h"
#include "SettingEntries.h"
#include "SettingHeader.h"
#include "SettingQueue.h"

namespace quorsetting {

namespace {

using Device = PosDeviceRecord;

constexpr int32_t kSensorType = 75;
constexpr int32_t kRelayType = 69;
constexpr int32_t kSensorPointsId = 1420001;
constexpr int32_t kCameraSensorPointsId = 2121001;
constexpr int32_t kDeviceId = 1410002;
constexpr int32_t kDisplayTimeId = 1410003;
constexpr int32_t kDeviceTableId = 1410000;
constexpr int32_t kSensorsId = 1420000;
constexpr int32_t kRelaysId = 1430000;
constexpr int32_t kPointCount = 96;
constexpr int32_t kPointWordKind = 38;
constexpr int32_t kNameKind = 69;
constexpr int32_t kDisplayTimeKind = 54;
constexpr int32_t kDisplayTimeType = 21;

// The id is read from a reply but not sent as an item; writeDeviceTable puts it in the header's
// index instead. The filter texts are given the region that starts at their count, so count and
// texts must stay next to each other in the record.
constexpr SettingField kDeviceFields[] = {
    readOnly(numberField(121, "", offsetof(Device, id))),
    textField(69, "", offsetof(Device, name), sizeof Device::name),
    textField(91, "", offsetof(Device, protocol), sizeof Device::protocol),
    numberField(106, "", offsetof(Device, skipLines)),
    numberField(42, "", offsetof(Device, k42)),
    numberField(21, "", offsetof(Device, port)),
    numberField(10, "", offsetof(Device, baudRate)),
    numberField(65, "type=62", offsetof(Device, remote)),
    numberField(120, "type=156", offsetof(Device, remotePortChoice)),
    textField(55, "", offsetof(Device, remoteAddress), sizeof Device::remoteAddress),
    // More than the cameras there are: the cameras there are.
    withFlags({17, "", ValueForm::CellList, offsetof(Device, channelCount),
              sizeof Device::channelCount + sizeof Device::channels},
              kCountCutToRoom),
    numberField(70, "type=31", offsetof(Device, filterCount)),
    indexedTexts(116, offsetof(Device, filterCount), sizeof Device::filterCount + sizeof Device::filters,
                 sizeof Device::filters[0]),
};

constexpr SettingField kDisplayTimeFields[] = {numberField(54, "type=21", 0)};

// The kind of point follows the setting id: sensors for the recorder's and a camera's sensors, relays
// otherwise.
int32_t pointTypeOf(const SettingHeader& header) {
    const bool sensors = header.settingId == kSensorPointsId || header.settingId == kCameraSensorPointsId;
    return sensors ? kSensorType : kRelayType;
}

// Accepts sensors and relays alike, so it cannot tell which of the two an item belongs to. That
// choice has to be made by setting id before the item gets here.
bool isPointType(const SettingItem& item) {
    const int32_t type = keyNumberOrZero(item.key, "type=");
    return type == kSensorType || type == kRelayType;
}

// The points a write sends: negative counts send nothing at all, larger ones are cut to the room.
int checkCount(int32_t count) {
    return count < 0 ? 0 : KYVCODE_S_OKAY;
}

// A count of -5 gives 0, 40 stays 40 and 200 becomes 96, so the write loops stay inside the arrays
// whatever the record holds.
int32_t sentCount(int32_t count) {
    return std::clamp(count, 0, kPointCount);
}

// For sensor 3 this gives "type=75 index=3".
std::string typedIndexKey(int32_t type, int32_t i) {
    return "type=" + std::to_string(type) + " index=" + std::to_string(i);
}

// Reads at most width - 1 characters, so a field filled to its end without a terminator is still
// read within its bounds. The width must be at least 1, or the subtraction wraps.
std::string textOf(const char* text, size_t width) {
    return std::string(text, strnlen(text, width - 1));
}

// A null value empties the text, and a long one is cut to width - 1 characters to leave room for
// the terminator. Bytes behind the terminator keep their old content.
void copyText(const SettingItem& item, char* text, size_t width) {
    const size_t length = item.value == nullptr ? 0 : strnlen(item.value, width - 1);
    std::memcpy(text, item.value == nullptr ? "" : item.value, length);
    text[length] = '\0';
}

// The entry the item's index names, or -1 outside the points.
int32_t pointOf(const SettingItem& item) {
    const int32_t i = keyNumberOrZero(item.key, "index=");
    return i >= 0 && i < kPointCount ? i : -1;
}

// The count stays as it was unless the item has the count kind, a point type and a value that
// parses. It is stored without a range check, so whoever uses it as a loop bound must cut it
// first, as sentCount does.
void readCount(const SettingItem& item, int32_t& count) {
    if (item.kind == kCountKind && isPointType(item))
        if (std::optional<int32_t> value = valueNumber(item.value))
            count = *value;
}

int checkPoints(const void* record) {
    return checkCount(static_cast<const AlarmIoPoints*>(record)->count);
}

// Sends all point words first and then all names, so a count of 2 gives words 0 and 1, then names
// 0 and 1. Only the words carry the type in their key; the names have just the index. Items queued
// before a failure are not taken back here.
int writePoints(SettingQueue& queue, const SettingHeader& header, const void* record) {
    const auto* points = static_cast<const AlarmIoPoints*>(record);
    const int32_t count = sentCount(points->count);
    for (int32_t i = 0; i < count; ++i)
        if (int result = queue.queueIntItem(header, typedIndexKey(pointTypeOf(header), i).c_str(), kPointWordKind,
                                            points->k38[i]);
            result != KYVCODE_S_OKAY)
            return result;
    for (int32_t i = 0; i < count; ++i)
        if (int result = queue.queueTextItem(header, textOf(points->names[i], sizeof points->names[i]).c_str(),
                                             kNameKind, indexKey(i).c_str());
            result != KYVCODE_S_OKAY)
            return result;
    return KYVCODE_S_OKAY;
}

void readPoints(const SettingItem& item, void* record) {
    auto* points = static_cast<AlarmIoPoints*>(record);
    // This comes before the index test, so that a count item is taken even when its key gives no
    // usable index.
    readCount(item, points->count);
    const int32_t i = pointOf(item);
    if (i < 0)
        return;
    if (item.kind == kPointWordKind && isPointType(item)) {
        if (std::optional<int32_t> value = valueNumber(item.value))
            points->k38[i] = *value;
    } else if (item.kind == kNameKind) {
        copyText(item, points->names[i], sizeof points->names[i]);
    }
}

// One text array of AlarmIoTexts: the item kind it travels as, where it starts and the bytes of
// one entry. Text i lies at offset + width * i, so one loop serves arrays of different widths.
struct TextColumn {
    int32_t kind;
    size_t offset;
    size_t width;
};

constexpr TextColumn kTextColumns[] = {
    {15, offsetof(AlarmIoTexts, cardNumbers), sizeof AlarmIoTexts::cardNumbers[0]},
    {52, offsetof(AlarmIoTexts, inputNumbers), sizeof AlarmIoTexts::inputNumbers[0]},
    {31, offsetof(AlarmIoTexts, descriptions), sizeof AlarmIoTexts::descriptions[0]},
};

int checkTexts(const void* record) {
    return checkCount(static_cast<const AlarmIoTexts*>(record)->count);
}

int writeTexts(SettingQueue& queue, const SettingHeader& header, const void* record) {
    const int32_t count = sentCount(static_cast<const AlarmIoTexts*>(record)->count);
    // The texts go out column by column: a count of 2 sends kinds 15, 15, 52, 52, 31, 31, with
    // index 0 and 1 for each kind.
    for (const TextColumn& column : kTextColumns)
        for (int32_t i = 0; i < count; ++i) {
            const char* text = static_cast<const char*>(record) + column.offset + column.width * i;
            if (int result = queue.queueTextItem(header, textOf(text, column.width).c_str(), column.kind,
                                                 indexKey(i).c_str());
                result != KYVCODE_S_OKAY)
                return result;
        }
    return KYVCODE_S_OKAY;
}

void readTexts(const SettingItem& item, void* record) {
    readCount(item, static_cast<AlarmIoTexts*>(record)->count);
    const int32_t i = pointOf(item);
    for (const TextColumn& column : kTextColumns)
        if (i >= 0 && item.kind == column.kind)
            copyText(item, static_cast<char*>(record) + column.offset + column.width * i, column.width);
}

// The device table and the display time: every item, whatever its setting id.
int checkDeviceTable(const void* record) {
    // The write reads through this pointer without testing it again, so the check must come first.
    // A null list is refused even when its count is 0.
    return static_cast<const PosDeviceTableRecord*>(record)->posDevices.entries == nullptr
               ? KYVCODE_E_INVALID_PARAMETER
               : KYVCODE_S_OKAY;
}

int writeDeviceTable(SettingQueue& queue, const SettingHeader& header, const void* record) {
    const auto* head = static_cast<const PosDeviceTableRecord*>(record);
    // The header is copied because the setting id changes between the display time and the
    // devices, and the index changes with each device.
    SettingHeader itemHeader = header;
    itemHeader.settingId = kDisplayTimeId;
    if (int result = kPosDisplayTimeTable.write(queue, itemHeader, &head->posDisplayTime);
        result != KYVCODE_S_OKAY)
        return result;
    const auto* devices = static_cast<const Device*>(head->posDevices.entries);
    // A count of 10 with a capacity of 4 sends 4 devices. A negative capacity is raised to 0
    // first, since std::clamp needs an upper bound that is not below the lower one.
    const int32_t count = std::clamp(head->posDevices.count, 0, std::max(head->posDevices.capacity, 0));
    itemHeader.settingId = kDeviceId;
    for (int32_t device = 0; device < count; ++device) {
        itemHeader.index = devices[device].id;
        if (int result = kPosDeviceTable.write(queue, itemHeader, &devices[device]); result != KYVCODE_S_OKAY)
            return result;
    }
    return KYVCODE_S_OKAY;
}

// The entry for a device item is looked up by the item's index, the place where the write puts the
// device id. When no entry is found, the item is dropped.
void readDeviceTable(const SettingItem& item, void* record) {
    auto* head = static_cast<PosDeviceTableRecord*>(record);
    if (head->posDevices.entries == nullptr)
        return;
    // The display time comes without a device's uid (a reply section keeps the one before it): it claims no
    // entry.
    if (item.kind == kDisplayTimeKind && keyNumberOrZero(item.key, "type=") == kDisplayTimeType)
        kPosDisplayTimeTable.read(item, &head->posDisplayTime);
    else if (void* device = matchEntry(head->posDevices, sizeof(Device), item.index))
        kPosDeviceTable.read(item, device);
}

// The whole record: the device table, then the sensors and the relays, each under its own group id.
struct Part {
    int32_t id;
    size_t offset;
};

// The device table has offset 0 because the whole record begins with it; readWhole relies on the
// same layout when it passes its record on unchanged. The order here is the order of checking and
// writing.
constexpr Part kParts[] = {
    {kDeviceTableId, 0},
    {kSensorsId, offsetof(PosAndAlarmIoRecord, sensors)},
    {kRelaysId, offsetof(PosAndAlarmIoRecord, relays)},
};

const void* partOf(const void* record, const Part& part) {
    return static_cast<const char*>(record) + part.offset;
}

// Returns the first part's result that is not KYVCODE_S_OKAY, so later parts go unchecked after a
// failure.
int checkWhole(const void* record) {
    for (const Part& part : kParts)
        if (int result = checkBlock(part.id, partOf(record, part)); result != KYVCODE_S_OKAY)
            return result;
    return KYVCODE_S_OKAY;
}

int writeWhole(SettingQueue& queue, const SettingHeader& header, const void* record) {
    SettingHeader partHeader = header;
    for (const Part& part : kParts) {
        partHeader.settingId = part.id;
        if (int result = writeBlock(queue, partHeader, part.id, partOf(record, part)); result != KYVCODE_S_OKAY)
            return result;
    }
    return KYVCODE_S_OKAY;
}

// Items of the devices and the display time go to the table; those of the points and texts to their group.
void readWhole(const SettingItem& item, void* record) {
    auto* whole = static_cast<PosAndAlarmIoRecord*>(record);
    switch (item.settingId) {
    case kDeviceId:
    case kDisplayTimeId:
        readDeviceTable(item, record);
        return;
    default:
        // Each remaining item is offered to both groups, since this function does not tell sensor
        // ids from relay ids itself.
        readBlock(kSensorsId, item, &whole->sensors);
        readBlock(kRelaysId, item, &whole->relays);
    }
}

// The functions take untyped pointers, so a codec must be given exactly the record type its
// functions cast to; the compiler cannot catch a mix-up.
constexpr RecordCodec kPointsCodec{checkPoints, writePoints, readPoints};
constexpr RecordCodec kTextsCodec{checkTexts, writeTexts, readTexts};
constexpr RecordCodec kDeviceTableCodec{checkDeviceTable, writeDeviceTable, readDeviceTable};
constexpr RecordCodec kWholeCodec{checkWhole, writeWhole, readWhole};

constexpr SettingField kPointsFields[] = {recordField(kPointsCodec)};
constexpr SettingField kTextsFields[] = {recordField(kTextsCodec)};
constexpr SettingField kDeviceTableFields[] = {recordField(kDeviceTableCodec)};
constexpr SettingField kWholeFields[] = {recordField(kWholeCodec)};

} // namespace

// The device table functions above use this table and the next through their header declarations,
// so a field changed here also changes what the table and whole records carry.
extern const FieldTable kPosDeviceTable{kDeviceFields};
extern const FieldTable kPosDisplayTimeTable{kDisplayTimeFields};
extern const FieldTable kAlarmIoPointsTable{kPointsFields};
extern const FieldTable kAlarmIoTextsTable{kTextsFields};
extern const FieldTable kPosDeviceTableHeadTable{kDeviceTableFields};
extern const FieldTable kPosAndAlarmIoTable{kWholeFields};

// The record must begin with a SettingListHeader, and its entries must be PosDeviceRecord, whose
// size sets the step between them.
void readPosDeviceIds(const SettingItem& item, void* record, int32_t tableSize) {
    readEntryId(item, *static_cast<SettingListHeader*>(record), sizeof(PosDeviceRecord), tableSize);
}

} // namespace quorsetting
