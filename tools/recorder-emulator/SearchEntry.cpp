/*
 * Turns a tab-separated line into the items of one store entry, and looks up or replaces items in
 * it.
 */
#include "SearchEntry.h"

#include "SettingRecord.h"

namespace emulator {

std::optional<SearchEntry> SearchEntry::parse(const std::string& line, std::string& error) {
    SearchEntry entry;
    std::size_t start = 0;
    // The <= hands an empty line, or the empty piece after a trailing tab, to the parser as well.
    // One item that fails to parse rejects the whole line.
    while (start <= line.size()) {
        std::size_t end = line.find('\t', start);
        if (end == std::string::npos)
            end = line.size();
        // An item is written as a setting item without its entry.
        auto record = SettingRecord::parse("0/-1/" + line.substr(start, end - start), error);
        if (!record)
            return std::nullopt;
        entry.items.push_back(Item{record->item, record->attributes, record->text});
        start = end + 1;
    }
    return entry;
}

const SearchEntry::Item* SearchEntry::find(int name) const {
    for (const Item& item : items)
        if (item.name == name)
            return &item;
    return nullptr;
}

// Items with the same name but different attributes stay side by side; a replaced item keeps its
// position.
void SearchEntry::write(const Item& item) {
    for (Item& kept : items) {
        if (kept.name == item.name && kept.attributes == item.attributes) {
            kept.text = item.text;
            return;
        }
    }
    items.push_back(item);
}

} // namespace emulator
