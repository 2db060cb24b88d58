/*
 * Builds "|"-joined texts from a channel array or a bit mask; both masks go through one table
 * walk, and one append places every separator.
 */
#include "SearchRequestTexts.h"

#include <iterator>

namespace Quor {

namespace {

struct NamedBit {
    uint32_t bit;
    const char* name;
};

constexpr NamedBit kLogKinds[] = {{1, "SYSTEM"}, {2, "NETWORK"}, {4, "OPERATION"}, {8, "EVENT"}};
constexpr NamedBit kMatchOptions[] = {{1, "WHOLEWORD"}, {2, "REVERSE"}};

void append(std::string& text, const std::string& value) {
    if (!text.empty())
        text += '|';
    text += value;
}

// The order is the table's, and bits without an entry are dropped: for log kinds, 5 gives
// "SYSTEM|OPERATION" and 16 an empty text.
template <size_t N>
std::string namesOf(uint32_t bits, const NamedBit (&table)[N]) {
    std::string text;
    for (const NamedBit& entry : table)
        if ((bits & entry.bit) != 0)
            append(text, entry.name);
    return text;
}

} // namespace

std::string SearchRequestTexts::channelList(const int32_t* channels, uint32_t count) {
    std::string text;
    // A null list counts as empty whatever `count` says.
    if (channels == nullptr)
        return text;
    for (uint32_t index = 0; index < count; ++index)
        append(text, std::to_string(channels[index]));
    return text;
}

std::string SearchRequestTexts::logKinds(uint32_t kinds) {
    return namesOf(kinds, kLogKinds);
}

std::string SearchRequestTexts::matchOptions(uint32_t options) {
    return namesOf(options, kMatchOptions);
}

} // namespace Quor
