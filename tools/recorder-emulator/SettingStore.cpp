#include "SettingStore.h"

namespace emulator {

void SettingStore::write(const SettingRecord& record) {
    std::lock_guard lock(mutex_);
    std::vector<SettingRecord>& stored = entries_[{record.group, record.uid}];
    for (SettingRecord& item : stored) {
        if (item.item == record.item && item.attributes == record.attributes) {
            item.text = record.text;
            return;
        }
    }
    stored.push_back(record);
}

std::vector<SettingRecord> SettingStore::entry(int group, int uid) const {
    std::lock_guard lock(mutex_);
    auto found = entries_.find({group, uid});
    return found == entries_.end() ? std::vector<SettingRecord>() : found->second;
}

std::vector<SettingRecord> SettingStore::items(int group, int uid, int item) const {
    std::vector<SettingRecord> matching;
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
