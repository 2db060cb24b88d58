#include "SearchReplyItems.h"

namespace Quor {

std::optional<uint32_t> SearchReplyItems::positionOf(const XmlMessageReader& reader, uint32_t first,
                                                     uint32_t capacity) {
    const int32_t index = reader.getIntAttribute("index");
    if (index < 1)
        return std::nullopt;
    const uint64_t position = uint64_t{first} + static_cast<uint64_t>(index) - 1;
    if (position >= capacity)
        return std::nullopt;
    return static_cast<uint32_t>(position);
}

std::optional<int32_t> SearchReplyItems::numberOf(const XmlMessageReader& reader) {
    // readInt leaves a value alone when the text is no number: two different starting values tell.
    int32_t value = 0;
    int32_t check = 1;
    reader.readInt(value);
    reader.readInt(check);
    if (value != check)
        return std::nullopt;
    return value;
}

} // namespace Quor
