/*
 * Runs one read or one write of a setting id as a conversation with a service. A read looks the id
 * up in the setting table, queues the ids its entry names, sends them and fetches the reply items
 * one by one into the caller's record. A write lets the record's writer queue its items and sends
 * them if there are any. The SettingQueue made in each call ties the steps together, so queueing
 * comes before the send and fetching after it.
 */
#include "SettingConversation.h"

#include "AlarmRecords.h"
#include "ConfigurationRecords.h"
#include "ConversationItem.h"
#include "RecordSchedules.h"
#include "ReplyReaders.h"
#include "SettingBlocks.h"
#include "SettingDispatch.h"
#include "SettingIds.h"
#include "SettingQueue.h"
#include "StorageRecords.h"

namespace quorsetting {

namespace {

constexpr int32_t kAlarmListId = 3000000;

// A null pointer gives -1, the index a SettingHeader has by default.
int32_t indexOf(const int32_t* index) {
    return index == nullptr ? -1 : *index;
}

// Looks under the parser id, not the entry's own: 2122001 is served when 1420001 has a block. Runs
// before anything is queued, and readList relies on it, since it calls the list reader without a
// null test.
bool isReadServed(const SettingIdEntry& entry) {
    switch (entry.read) {
    case ReadForm::OwnItem:
    case ReadForm::Group:
        return hasBlock(entry.parserId);
    case ReadForm::List:
        return listEntryReaderOf(entry.parserId) != nullptr;
    }
    return false;
}

void queueReadIds(SettingQueue& queue, const SettingHeader& header, const SettingIdEntry& entry) {
    // No queued ids means that the id asks for itself.
    if (entry.queued.empty()) {
        queue.queueSettingId(header, entry.id);
        return;
    }
    for (int32_t id : entry.queued)
        queue.queueSettingId(header, id);
}

// Every reply item goes to the parser; after the last one the parser sees it once more, and a reply without
// items gives it the item as built.
int readReply(SettingQueue& queue, const SettingIdEntry& entry, ConversationItem& item, void* record) {
    int fetched = 0;
    do {
        fetched = queue.fetch(item.item());
        readBlock(entry.parserId, item.item(), record);
    } while (fetched == KYVCODE_S_OKAY);
    return KYVCODE_S_OKAY;
}

int readList(SettingQueue& queue, const SettingIdEntry& entry, ConversationItem& item, void* record) {
    // The record's second integer is its maximum. It is taken before the first fetch, so the room
    // the caller gave bounds the whole read even if a reply item changes the record.
    const int32_t capacity = static_cast<const int32_t*>(record)[1];
    const ListEntryReader readEntry = listEntryReaderOf(entry.parserId);
    while (queue.fetch(item.item()) == KYVCODE_S_OKAY &&
           readListCount(&item.item(), record, capacity) == KYVCODE_S_OKAY)
        readEntry(item.item(), record, capacity);
    return KYVCODE_S_OKAY;
}

int queueRecord(SettingQueue& queue, const SettingHeader& header, const SettingIdEntry& entry,
                const void* record) {
    // The four ids with writers of their own come first: the table marks them writable too, so
    // they would otherwise reach the general block path below.
    if (entry.id == kAllRecordSchedulesId)
        return writeAllRecordSchedules(queue, header, static_cast<const CameraSettingList*>(record));
    if (entry.id == kStorageId)
        return writeStorageRecord(queue, header, static_cast<const StorageRecord*>(record));
    if (entry.id == kConfigurationId)
        return writeConfigurationRecord(queue, header, static_cast<const SystemConfigurationRecord*>(record));
    if (entry.id == kAlarmListId)
        return writeAlarmList(queue, header, static_cast<const AlarmList*>(record));
    if (!entry.writable || !hasBlock(entry.id))
        return KYVCODE_E_INVALID_PARAMETER;
    return writeBlock(queue, header, entry.id, record);
}

} // namespace

int readSetting(KyvHandle service, int32_t id, const int32_t* index, void* record) {
    if (record == nullptr)
        return KYVCODE_E_INVALID_PARAMETER;
    const SettingIdEntry* entry = findSettingId(id);
    // An unknown id inside the family ranges, such as 1500000, is an error; one outside them, such
    // as 6000002, succeeds and leaves the record untouched.
    if (entry == nullptr)
        return isInFamilyRanges(id) ? KYVCODE_E_INVALID_PARAMETER : KYVCODE_S_OKAY;
    if (!isReadServed(*entry))
        return KYVCODE_E_INVALID_PARAMETER;
    const SettingHeader header{kSettingCategory, kReadSubCode, id, indexOf(index)};
    ConversationItem item(header);
    SettingQueue queue(service);
    queueReadIds(queue, header, *entry);
    // A failed send answers 0 for every id, 6000001 too: its 1 would report the failure as success.
    if (queue.send() != KYVCODE_S_OKAY)
        return 0;
    if (entry->read == ReadForm::List)
        return readList(queue, *entry, item, record);
    return readReply(queue, *entry, item, record);
}

int writeSetting(KyvHandle service, int32_t id, const int32_t* index, const void* record) {
    const SettingHeader header{kSettingCategory, kWriteSubCode, id, indexOf(index)};
    if (record == nullptr)
        return 0;
    const SettingIdEntry* entry = findSettingId(id);
    // Outside the ranges a write answers 0, where a read answers KYVCODE_S_OKAY.
    if (entry == nullptr)
        return isInFamilyRanges(id) ? KYVCODE_E_INVALID_PARAMETER : 0;
    SettingQueue queue(service);
    if (int result = queueRecord(queue, header, *entry, record); result != KYVCODE_S_OKAY)
        return result;
    // A record that gave no item is not sent: an empty request has no meaning to the recorder.
    if (queue.queuedCount() == 0)
        return KYVCODE_S_OKAY;
    return queue.send();
}

} // namespace quorsetting
