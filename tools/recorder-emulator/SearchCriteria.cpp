/*
 * Reads the search items of a request once into ranges and lists, then tests store entries against
 * them. Times are turned into single 64-bit numbers so that the two ends and an entry's time
 * compare directly. Unreadable input does not raise an error: a time becomes no bound, and a page
 * size stays 0.
 */
#include "SearchCriteria.h"

#include <algorithm>
#include <charconv>

namespace emulator {

namespace {

constexpr int kKindsItem = 120;
constexpr int kChannelsItem = 17;
constexpr int kKeywordItem = 56;
constexpr int kPageSizeItem = 62;
constexpr int kEntryTimeItem = 117;
constexpr int kEntryChannelItem = 14;
constexpr int kEntryTextItem = 26;
constexpr const char* kStartType = "80";
constexpr const char* kEndType = "25";

// An empty text gives no parts.
std::vector<std::string> splitList(const std::string& text, char separator = '|') {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (!text.empty() && start <= text.size()) {
        // Without a further separator the end is the text's size, so start moves past it and the
        // loop stops. "1|2" gives "1" and "2"; "1|" gives "1" and an empty part.
        std::size_t end = std::min(text.find(separator, start), text.size());
        parts.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

bool hasType(const SettingDocument::Item& item, const char* type) {
    for (const auto& [name, value] : item.attributes)
        if (name == "type" && value == type)
            return true;
    return false;
}

// The whole text has to be decimal digits that fit 32 bits; "12a", "-1" and an empty text fail.
bool number(const std::string& text, uint32_t& value) {
    const char* end = text.data() + text.size();
    auto [rest, error] = std::from_chars(text.data(), end, value);
    return error == std::errc() && rest == end && !text.empty();
}

// An empty list accepts even a missing item, while a filled list rejects it.
bool contains(const std::vector<std::string>& list, const SearchEntry::Item* item) {
    return list.empty() || (item != nullptr && std::find(list.begin(), list.end(), item->text) != list.end());
}

} // namespace

// When an item is repeated, the later one replaces the earlier, lists included.
SearchCriteria::SearchCriteria(const SettingDocument::Request& request) {
    for (const SettingDocument::Item& item : request.items) {
        if (item.name == kKindsItem)
            kinds_ = splitList(item.text);
        else if (item.name == kChannelsItem)
            channels_ = splitList(item.text);
        else if (item.name == SettingDocument::kTimeItem && hasType(item, kStartType))
            start_ = timeOrder(item.text);
        else if (item.name == SettingDocument::kTimeItem && hasType(item, kEndType))
            end_ = timeOrder(item.text);
        else if (item.name == kKeywordItem)
            keyword_ = item.text;
        else if (uint32_t size = 0; item.name == kPageSizeItem && number(item.text, size))
            pageSize_ = size;
    }
}

bool SearchCriteria::matches(const SearchEntry& entry) const {
    // Both ends of the range are inclusive. An entry with no time, or with one that cannot be
    // read, is not held back by the range.
    if (const SearchEntry::Item* time = entry.find(kEntryTimeItem)) {
        const std::optional<uint64_t> order = timeOrder(time->text);
        if (order && ((start_ && *order < *start_) || (end_ && *order > *end_)))
            return false;
    }
    const SearchEntry::Item* text = entry.find(kEntryTextItem);
    return contains(kinds_, entry.find(kKindsItem)) && contains(channels_, entry.find(kEntryChannelItem)) &&
           (keyword_.empty() || (text != nullptr && text->text.find(keyword_) != std::string::npos));
}

// "LINUX-1-5" and "WINDOWS-5-1" both give 1 * 2^32 + 5 = 4294967301. A minus sign adds a part, so
// a negative word gives none.
std::optional<uint64_t> SearchCriteria::timeOrder(const std::string& text) {
    const std::vector<std::string> parts = splitList(text, '-');
    uint32_t high = 0;
    uint32_t low = 0;
    if (parts.size() != 3 || !number(parts[1], high) || !number(parts[2], low))
        return std::nullopt;
    // A file time keeps its low 32 bits in the first word.
    if (parts[0] == "WINDOWS")
        return (uint64_t{low} << 32) | high;
    if (parts[0] == "LINUX" || parts[0] == "IOS")
        return (uint64_t{high} << 32) | low;
    return std::nullopt;
}

} // namespace emulator
