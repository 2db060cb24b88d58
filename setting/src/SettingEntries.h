#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "QuorSDK.h"
#include "QuorSetting.h"

namespace quorsetting {

// The entry of the table for a reply item's index: the first entry (below `count`) with that id, else the
// first free entry met before it, which takes the id. Null for index -1, a table without entries or no match.
void* matchEntry(SettingListHeader& header, size_t stride, int32_t index);
// The same over `count` entries that lie one after the other from `entries`, without a header.
void* matchEntry(void* entries, int32_t count, size_t stride, int32_t index);

// A kind-121 item of a list read: the key's index N selects entry N, which takes the value as its id, when N
// is 0 or more and below both the header's capacity and `tableSize`, the caller's room.
void readEntryId(const SettingItem& item, SettingListHeader& header, size_t stride, int32_t tableSize);

// The key "index=N" that addresses a table's entry N.
std::string indexKey(int32_t index);

} // namespace quorsetting
