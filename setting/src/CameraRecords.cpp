/*
 * Checks, queues and reads camera channels, singly or as a list. The field tables at the end wrap
 * codecs, and each codec joins a check, a write and a read function; the list versions call the
 * single-channel ones for each camera. Writes leave out the general block, while reads fill it
 * too. In a list, the camera number ties an entry to its items: it becomes the header's index on a
 * write and selects the entry on a read, so readCameraNumbers has to set the numbers before they
 * can be matched.
 */
#include "CameraRecords.h"

#include <algorithm>
#include <cstring>
#include <span>

#include "CameraGroups.h"
#include "ReplyReaders.h"
#include "SettingBlocks.h"
#include "SettingEntries.h"

namespace quorsetting {

namespace {

using Connection = CameraConnectionBlock;
using General = CameraGeneralBlock;
using cameragroups::kCameraReadMembers;
using cameragroups::kCameraWriteMembers;

constexpr int32_t kCameraNumberKind = 121;

// Protocol and model each use one kind for two fields: type=113 carries the number and type=114
// the name.
constexpr SettingField kConnectionFields[] = {
    numberField(120, "", offsetof(Connection, connection)),
    textField(69, "", offsetof(Connection, channelName), sizeof Connection::channelName),
    textField(55, "", offsetof(Connection, ipAddress), sizeof Connection::ipAddress),
    numberField(86, "", offsetof(Connection, port)),
    textField(123, "", offsetof(Connection, userName), sizeof Connection::userName),
    textField(75, "", offsetof(Connection, password), sizeof Connection::password),
    numberField(20, "type=113", offsetof(Connection, k20t113)),
    numberField(126, "", offsetof(Connection, videoChannel)),
    numberField(124, "type=113", offsetof(Connection, protocolNumber)),
    textField(124, "type=114", offsetof(Connection, protocolName), sizeof Connection::protocolName),
    numberField(66, "type=113", offsetof(Connection, modelNumber)),
    textField(66, "type=114", offsetof(Connection, modelName), sizeof Connection::modelName),
    numberField(139, "", offsetof(Connection, k139)),
    numberField(38, "type=103", offsetof(Connection, k38t103)),
};

constexpr SettingField kGeneralFields[] = {
    numberField(38, "type=14", offsetof(General, channelOn)),
    numberField(38, "type=21", offsetof(General, k38t21)),
    textField(31, "", offsetof(General, k31), sizeof General::k31),
};

// Tests against the read list, not the write list, so that items of the general block are accepted
// as well.
bool isCameraBlock(int32_t settingId) {
    return std::any_of(kCameraReadMembers.begin(), kCameraReadMembers.end(),
                       [settingId](const GroupMember& member) { return member.id == settingId; });
}

// One channel: read into every block by setting id, written without its general block.
int checkCamera(const void* record) {
    // Uses the write list, so the contents of the general block cannot make a check fail.
    return checkGroup(kCameraWriteMembers, record);
}

int writeCamera(SettingQueue& queue, const SettingHeader& header, const void* record) {
    return writeGroup(queue, header, kCameraWriteMembers, record);
}

void readCamera(const SettingItem& item, void* record) {
    readGroupItem(kCameraReadMembers, item, record);
}

// The channels the caller's list holds: no more than its capacity.
std::span<CameraSettingRecord> camerasOf(const CameraSettingList& list) {
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp does
    // not allow. Count 5 with capacity 3 gives 3 channels; count -1 or capacity -2 gives none.
    return {list.records, static_cast<size_t>(std::clamp(list.count, 0, std::max(list.capacity, 0)))};
}

// A null list or array, or more channels than the array holds: 1004 before anything is queued; a negative
// count: 0.
int checkList(const void* record) {
    const auto* list = static_cast<const CameraSettingList*>(record);
    // Capacity is compared here because camerasOf would silently shorten the list: 5 channels with
    // room for 3 must be refused, not written as 3.
    if (list->records == nullptr || list->count > list->capacity)
        return KYVCODE_E_INVALID_PARAMETER;
    // This 0 is a result of its own, distinct from KYVCODE_S_OKAY, and callers that compare with
    // success stop on it.
    if (list->count < 0)
        return 0;
    for (const CameraSettingRecord& camera : camerasOf(*list))
        if (int result = checkCamera(&camera); result != KYVCODE_S_OKAY)
            return result;
    return KYVCODE_S_OKAY;
}

// Each channel in order under its camera number.
int writeList(SettingQueue& queue, const SettingHeader& header, const void* record) {
    // A copy, because the index changes for each camera while the caller's header stays as it was.
    SettingHeader cameraHeader = header;
    for (const CameraSettingRecord& camera : camerasOf(*static_cast<const CameraSettingList*>(record))) {
        cameraHeader.index = camera.cameraNumber;
        if (int result = writeCamera(queue, cameraHeader, &camera); result != KYVCODE_S_OKAY)
            return result;
    }
    return KYVCODE_S_OKAY;
}

// A camera block's item goes to the channel of its camera number, or the first free one before it.
void readList(const SettingItem& item, void* record) {
    auto* list = static_cast<CameraSettingList*>(record);
    // Foreign ids are dropped before matchEntry runs, so an unrelated item cannot take up a free
    // entry.
    if (list->records == nullptr || !isCameraBlock(item.settingId))
        return;
    const std::span<CameraSettingRecord> cameras = camerasOf(*list);
    // When no entry matches, the pointer is null and the item is ignored.
    if (void* camera = matchEntry(cameras.data(), static_cast<int32_t>(cameras.size()),
                                  sizeof(CameraSettingRecord), item.index))
        readCamera(item, camera);
}

// The codecs let a whole channel or list act as a single field, so both fit the same FieldTable
// interface as plain blocks.
constexpr RecordCodec kCameraCodec{checkCamera, writeCamera, readCamera};
constexpr RecordCodec kListCodec{checkList, writeList, readList};
constexpr SettingField kCameraFields[] = {recordField(kCameraCodec)};
constexpr SettingField kListFields[] = {recordField(kListCodec)};

} // namespace

extern const FieldTable kCameraConnectionTable{kConnectionFields};
extern const FieldTable kCameraGeneralTable{kGeneralFields};
extern const FieldTable kCameraRecordTable{kCameraFields};
extern const FieldTable kCameraListTable{kListFields};

void readCameraNumbers(const SettingItem& item, void* record, int32_t tableSize) {
    auto* list = static_cast<CameraSettingList*>(record);
    if (item.kind != kCameraNumberKind || list->records == nullptr)
        return;
    const int32_t entry = keyNumberOrZero(item.key, "index=");
    // Both limits apply: with a count of 10 and a tableSize of 4, only entries 0 to 3 are filled.
    if (entry < 0 || entry >= std::min(list->count, tableSize))
        return;
    // A value that yields no number leaves the entry's camera number unchanged.
    if (const std::optional<int32_t> number = valueNumber(item.value))
        list->records[entry].cameraNumber = *number;
}

} // namespace quorsetting
