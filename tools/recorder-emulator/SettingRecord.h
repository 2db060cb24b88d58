#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace emulator {

// One setting item as the recorder keeps it: the entry it belongs to (group and uid of its
// Request), the item's name, its further attributes in order, and its text.
struct SettingRecord {
    using Attributes = std::vector<std::pair<std::string, std::string>>;

    int group = 0;
    int uid = -1;
    int item = 0;
    Attributes attributes;
    std::string text;

    // "GROUP/UID/ITEM[/NAME=VALUE...]:TEXT"; the text is everything after the first ':'.
    static std::optional<SettingRecord> parse(const std::string& line, std::string& error);
    // The same form, one line.
    std::string format() const;
};

} // namespace emulator
