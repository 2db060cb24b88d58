#pragma once

#include <map>
#include <mutex>
#include <utility>
#include <vector>

#include "SettingRecord.h"

namespace emulator {

// The recorder's settings: items grouped in entries by (group, uid), kept in the order they were
// first written. Shared by the connections that read and write them.
class SettingStore {
public:
    // Replaces the entry's item with the same name and the same "type" and "index" attributes (an absent
    // one counts as none) by the record, or appends the record.
    void write(const SettingRecord& record);
    // Drops the entry and its items.
    void erase(int group, int uid);
    // The uids of the group's entries, in order.
    std::vector<int> uids(int group) const;
    // Every item of the entry.
    std::vector<SettingRecord> entry(int group, int uid) const;
    // The entry's items of that name.
    std::vector<SettingRecord> items(int group, int uid, int item) const;
    // Every item of every entry, entries in (group, uid) order.
    std::vector<SettingRecord> all() const;

private:
    using Key = std::pair<int, int>;

    mutable std::mutex mutex_;
    std::map<Key, std::vector<SettingRecord>> entries_;
};

} // namespace emulator
