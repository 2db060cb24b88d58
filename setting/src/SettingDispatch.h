#pragma once

#include <cstdint>
#include <span>

namespace quorsetting {

// What a read of a setting id queues and how its reply is read.
enum class ReadForm {
    // The queued ids' items go to the id's own record description.
    OwnItem,
    // The queued ids are members of a group record; reply items are routed to them by setting id.
    Group,
    // A list: entry count, maximum, then the entries, read into the caller's table.
    List,
};

// One setting id the library knows: what its read queues (the id itself, a group's members in order, or
// another id) and whose description reads the reply, and whether it can be written.
struct SettingIdEntry {
    int32_t id;
    ReadForm read;
    std::span<const int32_t> queued;
    // The id whose record description reads the reply (own item and group reads).
    int32_t parserId;
    bool writable;
};

// The record schedules of all cameras, the one id served outside the family ranges.
constexpr int32_t kAllRecordSchedulesId = 6000001;

// The entry of a known id, or null.
const SettingIdEntry* findSettingId(int32_t id);
// True for ids from 1000000 up to but not including 6000000.
bool isInFamilyRanges(int32_t id);

} // namespace quorsetting
