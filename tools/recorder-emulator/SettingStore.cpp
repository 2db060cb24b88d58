/*
 * Keeps the records in a map from (group, uid) to a list, and holds one mutex whenever that map is
 * touched. Readers get copies, so they can go on using them while other connections write. Two
 * calls are two separate locks: an entry that uids reported may be gone when entry asks for it.
 */
#include "SettingStore.h"

#include <algorithm>
#include <optional>
#include <string>

namespace emulator {

namespace {

std::optional<std::string> attributeOf(const SettingRecord& record, const std::string& name) {
    const auto found = std::find_if(record.attributes.begin(), record.attributes.end(),
                                    [&](const auto& attribute) { return attribute.first == name; });
    return found == record.attributes.end() ? std::nullopt : std::optional<std::string>(found->second);
}

// A recorder keeps one item per name, "type" and "index" in an entry.
bool sameSlot(const SettingRecord& stored, const SettingRecord& written) {
    // An absent attribute equals only an absent one; a present but empty "index" is another slot.
    return stored.item == written.item && attributeOf(stored, "type") == attributeOf(written, "type") &&
           attributeOf(stored, "index") == attributeOf(written, "index");
}

} // namespace

void SettingStore::write(const SettingRecord& record) {
    std::lock_guard lock(mutex_);
    // Creates the entry when it is missing, so uids reports it from the first write on.
    std::vector<SettingRecord>& stored = entries_[{record.group, record.uid}];
    for (SettingRecord& item : stored) {
        if (sameSlot(item, record)) {
            item = record;
            return;
        }
    }
    stored.push_back(record);
}

void SettingStore::erase(int group, int uid) {
    std::lock_guard lock(mutex_);
    entries_.erase({group, uid});
}

std::vector<int> SettingStore::uids(int group) const {
    std::lock_guard lock(mutex_);
    std::vector<int> found;
    // The map is ordered by group, then uid, so the uids come out ascending.
    for (const auto& [key, stored] : entries_)
        if (key.first == group)
            found.push_back(key.second);
    return found;
}

std::vector<SettingRecord> SettingStore::entry(int group, int uid) const {
    std::lock_guard lock(mutex_);
    auto found = entries_.find({group, uid});
    return found == entries_.end() ? std::vector<SettingRecord>() : found->second;
}

std::vector<SettingRecord> SettingStore::items(int group, int uid, int item) const {
    std::vector<SettingRecord> matching;
    // Takes no lock here: entry locks the mutex, which is not recursive. The records are this
    // call's own copies and may be moved from.
    for (SettingRecord& record : entry(group, uid))
        if (record.item == item)
            matching.push_back(std::move(record));
    return matching;
}

std::vector<SettingRecord> SettingStore::all() const {
    std::lock_guard lock(mutex_);
    std::vector<SettingRecord> records;
    for (const auto& [key, stored] : entries_)
        records.insert(records.end(), stored.begin(), stored.end());
    return records;
}

} // namespace emulator
