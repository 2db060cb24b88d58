/*
 * Finds or labels the entry of a caller's table that a reply item belongs to. The first four bytes
 * of an entry are its id, and -1 there marks it free. readEntryId sets ids by position, while
 * matchEntry searches by id and claims a free entry on the way.
 */
#include "SettingEntries.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "ReplyReaders.h"

namespace quorsetting {

namespace {

constexpr int32_t kFreeId = -1;
constexpr int32_t kEntryIdKind = 121;

char* entryAt(void* entries, size_t stride, int32_t entry) {
    return static_cast<char*>(entries) + stride * static_cast<size_t>(entry);
}

int32_t idOf(const char* entry) {
    // Copying the bytes avoids any demand on the alignment of an entry, whose place depends on the
    // stride.
    int32_t id = 0;
    std::memcpy(&id, entry, sizeof id);
    return id;
}

void setId(char* entry, int32_t id) {
    std::memcpy(entry, &id, sizeof id);
}

} // namespace

void* matchEntry(SettingListHeader& header, size_t stride, int32_t index) {
    return matchEntry(header.entries, header.count, stride, index);
}

void* matchEntry(void* entries, int32_t count, size_t stride, int32_t index) {
    // Index -1 equals the free mark, so it would match a free entry without claiming it.
    if (index == kFreeId || entries == nullptr)
        return nullptr;
    for (int32_t entry = 0; entry < count; ++entry) {
        char* candidate = entryAt(entries, stride, entry);
        const int32_t id = idOf(candidate);
        // With ids 4, -1, -1 and index 7, the second entry becomes 7 and is returned; the next
        // item for 7 finds it again.
        if (id == kFreeId)
            setId(candidate, index);
        if (id == kFreeId || id == index)
            return candidate;
    }
    return nullptr;
}

void readEntryId(const SettingItem& item, SettingListHeader& header, size_t stride, int32_t tableSize) {
    if (item.kind != kEntryIdKind || header.entries == nullptr)
        return;
    const int32_t entry = keyNumberOrZero(item.key, "index=");
    if (entry < 0 || entry >= std::min(header.capacity, tableSize))
        return;
    if (const std::optional<int32_t> id = valueNumber(item.value))
        setId(entryAt(header.entries, stride, entry), *id);
}

std::string indexKey(int32_t index) {
    return "index=" + std::to_string(index);
}

} // namespace quorsetting
