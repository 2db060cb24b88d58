#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "FieldTable.h"

namespace quorsetting {

// A member of a group record: its setting id and the byte position of its block in the group's record. With
// an entry stride the block is a SettingListHeader, and each item goes into the entry its index matches, at
// `entryOffset` in that entry. With inline entries as well, the block is that many entries one after the
// other, each a record of the group `id`: its members' items go into the entry their index matches, and a
// write sends every entry in turn with its position as index.
struct GroupMember {
    int32_t id;
    size_t offset;
    size_t entryStride = 0;
    int32_t inlineEntries = 0;
    size_t entryOffset = 0;
};

// Reads one reply item of a list into the list's record (entries after the count and maximum items);
// `tableSize` is the room the caller gave before the read.
using ListEntryReader = void (*)(const SettingItem& item, void* record, int32_t tableSize);

// The record descriptions of the setting ids the library serves, looked up by id; the record of an action
// that writes or reads no setting of its own is looked up under minus its action code. An id without one is
// not served yet.
const FieldTable* fieldTableOf(int32_t id);
std::span<const GroupMember> groupMembersOf(int32_t id);
ListEntryReader listEntryReaderOf(int32_t id);

// Reads one reply item into the record of `id`, by its record description or its group members.
void readBlock(int32_t id, const SettingItem& item, void* record);
// 1 when the record of `id` can be sent as it stands; 1004 when it cannot or `id` has no record.
int checkBlock(int32_t id, const void* record);
// Queues the record of `id` stamped with the header (a group's members each with their own setting id).
int writeBlock(SettingQueue& queue, const SettingHeader& header, int32_t id, const void* record);
// True when `id` has a record description or group members.
bool hasBlock(int32_t id);

// Reads one reply item of a group read into the member block its setting id names; items of other ids are
// ignored.
void readGroupItem(std::span<const GroupMember> members, const SettingItem& item, void* record);
// 1 when every member block can be sent as the record holds it, else the members' error (1004).
int checkGroup(std::span<const GroupMember> members, const void* record);
// Checks every member block, then queues them in member order, each stamped with its own setting id.
int writeGroup(SettingQueue& queue, SettingHeader header, std::span<const GroupMember> members,
               const void* record);

} // namespace quorsetting
