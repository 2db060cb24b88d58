#pragma once

#include <cstdint>
#include <optional>

#include "XmlMessageReader.h"

namespace Quor {

// Reading the Items of a search reply or notification that stand on the reader's cursor.
class SearchReplyItems {
public:
    // The array position the Item's `index` (1-based within the page) names on a page whose first entry
    // goes to `first`. None for an index that is missing, not a number or below 1, which would write in
    // front of the array, and for a position not below `capacity`.
    static std::optional<uint32_t> positionOf(const XmlMessageReader& reader, uint32_t first, uint32_t capacity);
    // The Item's text as a signed number; none when it does not begin with a digit or a minus sign and a digit.
    static std::optional<int32_t> numberOf(const XmlMessageReader& reader);
};

} // namespace Quor
