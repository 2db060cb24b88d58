/*
 * Turns capability text into clamped integers and into fixed-width, zero-filled record fields.
 */
#include "CapabilityText.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace Quor {

namespace {

bool isUtf8Continuation(char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

} // namespace

int32_t capabilityInteger(const char* text) {
    if (!text) {
        return 0;
    }
    const long long value = std::strtoll(text, nullptr, 10);
    return static_cast<int32_t>(std::clamp<long long>(value, std::numeric_limits<int32_t>::min(),
                                                      std::numeric_limits<int32_t>::max()));
}

void copyCapabilityText(char* field, size_t width, const char* text) {
    size_t length = text ? std::strlen(text) : 0;
    if (length >= width) {
        length = width - 1;
        // Steps back until the cut falls before a whole character. With width 5 and "abcé" (5
        // bytes) the length becomes 4, where a continuation byte stands, then 3, so "abc" is
        // copied.
        while (length > 0 && isUtf8Continuation(text[length])) {
            --length;
        }
    }
    if (length > 0) {
        std::memcpy(field, text, length);
    }
    std::memset(field + length, 0, width - length);
}

} // namespace Quor
