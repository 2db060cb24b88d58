/*
 * Turns action records into queued setting items and takes reply items back into records. The
 * writers build text keys such as type=N or index=N and pass items to the caller's SettingQueue;
 * the readers take one item per call, so a record fills up over several replies. No state is kept
 * here between calls: what lasts is in the queue or in the record passed in.
 */
#include "ActionUtility.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <string>

#include "ReplyReaders.h"

namespace quorsetting {

namespace {

constexpr int32_t kSelectorKind = 120;
constexpr int32_t kRelayListSubCode = 63;
constexpr int32_t kRelayListType = 69;
constexpr int32_t kRelayEntryKind = 136;
constexpr int32_t kNumberKind = 26;
constexpr int32_t kSummaryTypes[] = {46, 69, 75, 102};
constexpr int32_t kFirstEntryKind = 134;
constexpr int32_t kLastEntryKind = 137;
// Taken from the record's own array, so the bound in readStatusWords follows the declaration.
constexpr int kEntryRoom = static_cast<int>(std::size(StatusWordRecord{}.entries));

std::string typeKey(int32_t type) {
    // The longest result is type=-2147483648, 16 characters and the terminator, so 32 bytes never
    // cut a key.
    char key[32];
    std::snprintf(key, sizeof key, "type=%d", type);
    return key;
}

} // namespace

int queueSelector(SettingQueue& queue, const SettingHeader& header, int32_t value) {
    return queue.queueIntItem(header, "", kSelectorKind, value);
}

int queueSelectorPair(SettingQueue& queue, const SettingHeader& header, const int32_t* words,
                      SelectorPair pair) {
    if (words == nullptr)
        return KYVCODE_E_INVALID_PARAMETER;
    queueSelector(queue, header, words[0]);
    return queue.queueIntItem(header, typeKey(pair.type).c_str(), pair.kind, words[pair.word]);
}

int writeIntList(SettingQueue& queue, const SettingHeader& header, const IntListRecord* record) {
    if (record == nullptr || record->count < 0 ||
        record->count > static_cast<int32_t>(std::size(record->entries)))
        return KYVCODE_E_INVALID_PARAMETER;
    const bool relayList = header.subCode == kRelayListSubCode;
    const std::string countKey = relayList ? typeKey(kRelayListType) : std::string();
    if (int result = queue.queueIntItem(header, countKey.c_str(), kCountKind, record->count);
        result != KYVCODE_S_OKAY)
        return result;
    // A failure ends the loop at once; this function does not take back the count or the entries
    // accepted before it.
    for (int entry = 0; entry < record->count; ++entry) {
        char key[32];
        char value[16];
        std::snprintf(key, sizeof key, "index=%d", entry);
        std::snprintf(value, sizeof value, "%d", record->entries[entry]);
        if (int result = queue.queueTextItem(header, value, relayList ? kRelayEntryKind : 0, key);
            result != KYVCODE_S_OKAY)
            return result;
    }
    return KYVCODE_S_OKAY;
}

int readStatusWords(StatusWordRecord* record, const SettingItem* item) {
    if (record == nullptr || item == nullptr)
        return KYVCODE_E_INVALID_PARAMETER;
    if (item->kind == kCountKind) {
        // A count item without a type key leaves the summary alone, and so does a value that gives
        // no number: value_or falls back on the word already held. The entry branch below does the
        // same.
        const std::optional<int32_t> type = keyNumber(item->key, "type=");
        if (type &&
            std::find(std::begin(kSummaryTypes), std::end(kSummaryTypes), *type) != std::end(kSummaryTypes))
            record->summary = valueNumber(item->value).value_or(record->summary);
    } else if (item->kind >= kFirstEntryKind && item->kind <= kLastEntryKind) {
        const int32_t entry = keyNumberOrZero(item->key, "index=");
        if (entry >= 0 && entry < kEntryRoom)
            record->entries[entry] = valueNumber(item->value).value_or(record->entries[entry]);
    }
    return KYVCODE_S_OKAY;
}

int readReplyNumber(const SettingItem* item) {
    if (item == nullptr)
        return KYVCODE_E_INVALID_PARAMETER;
    // A kind-26 item without a readable number also gives 0, so 0 alone does not tell the caller
    // which case it met.
    return item->kind == kNumberKind ? valueNumber(item->value).value_or(0) : 0;
}

} // namespace quorsetting
