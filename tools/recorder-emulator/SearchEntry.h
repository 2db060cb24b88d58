#pragma once

#include <optional>
#include <string>
#include <vector>

#include "SettingDocument.h"

namespace emulator {

// One entry of a search store (an event-log entry, a POS line, an alarm message, an IP camera): the
// Items a reply carries for it, in order.
struct SearchEntry {
    using Item = SettingDocument::Item;

    std::vector<Item> items;

    // Items separated by tabs, each "ITEM[/NAME=NUMBER...]:TEXT".
    static std::optional<SearchEntry> parse(const std::string& line, std::string& error);
    // The first Item of that name, null when there is none.
    const Item* find(int name) const;
    // Replaces the Item of the same name and attributes, or adds it.
    void write(const Item& item);
};

} // namespace emulator
