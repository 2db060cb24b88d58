/*
 * Treats the whole system settings as one record made of four parts, each of which keeps its own
 * setting id and its own check, write and read functions. A single codec field ties the three
 * functions here together into kWholeSystemTable. The writer does not run the combined check
 * itself, so a part that fails there can leave earlier parts in the queue.
 */
#include "WholeSystemRecord.h"

#include "ConfigurationRecords.h"
#include "QuorSetting.h"
#include "SettingBlocks.h"
#include "SettingHeader.h"
#include "SettingIds.h"
#include "SettingQueue.h"
#include "StorageRecords.h"

namespace quorsetting {

namespace {

const WholeSystemRecord& wholeOf(const void* record) {
    return *static_cast<const WholeSystemRecord*>(record);
}

// The first part that is not okay decides the result. A storage part with disks yields 0, so it
// stops the whole record as an error would.
int checkWholeSystem(const void* record) {
    const WholeSystemRecord& whole = wholeOf(record);
    if (int result = checkStorageRecord(&whole.storage); result != KYVCODE_S_OKAY)
        return result;
    if (int result = checkBlock(kNetworkId, &whole.network); result != KYVCODE_S_OKAY)
        return result;
    if (int result = checkConfigurationRecord(&whole.configuration); result != KYVCODE_S_OKAY)
        return result;
    return checkBlock(kPosAndAlarmIoId, &whole.posAndAlarmIo);
}

int writeWholeSystem(SettingQueue& queue, const SettingHeader& header, const void* record) {
    const WholeSystemRecord& whole = wholeOf(record);
    // The caller's header is copied so that only the setting id changes from part to part; the id
    // must be set before each write, as items are stamped with it.
    SettingHeader part = header;
    part.settingId = kStorageId;
    if (int result = writeStorageRecord(queue, part, &whole.storage); result != KYVCODE_S_OKAY)
        return result;
    part.settingId = kNetworkId;
    if (int result = writeBlock(queue, part, kNetworkId, &whole.network); result != KYVCODE_S_OKAY)
        return result;
    part.settingId = kConfigurationId;
    if (int result = writeConfigurationRecord(queue, part, &whole.configuration); result != KYVCODE_S_OKAY)
        return result;
    part.settingId = kPosAndAlarmIoId;
    return writeBlock(queue, part, kPosAndAlarmIoId, &whole.posAndAlarmIo);
}

// Each part's reader takes only the items of its own members.
void readWholeSystem(const SettingItem& item, void* record) {
    auto& whole = *static_cast<WholeSystemRecord*>(record);
    readBlock(kStorageId, item, &whole.storage);
    readBlock(kNetworkId, item, &whole.network);
    readBlock(kConfigurationId, item, &whole.configuration);
    readBlock(kPosAndAlarmIoId, item, &whole.posAndAlarmIo);
}

constexpr RecordCodec kWholeSystemCodec{checkWholeSystem, writeWholeSystem, readWholeSystem};
constexpr SettingField kWholeSystemFields[] = {recordField(kWholeSystemCodec)};

} // namespace

extern const FieldTable kWholeSystemTable{kWholeSystemFields};

} // namespace quorsetting
