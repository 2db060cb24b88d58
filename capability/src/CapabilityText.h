#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace Quor {

// The integer of a capability text as atoi reads it: leading white space, an optional sign, decimal digits up
// to the first other character; 0 without digits or for null. Values beyond int32 are clamped.
int32_t capabilityInteger(const char* text);

// Copies text into a field of `width` bytes: cut to at most width - 1 bytes (never inside a UTF-8 character),
// zero-terminated and zero-filled. Null copies the empty text.
void copyCapabilityText(char* field, size_t width, const char* text);

// An input text field of a record: up to its first zero, at most its width.
template <size_t width> std::string capabilityInput(const char (&field)[width]) {
    size_t length = 0;
    while (length < width && field[length] != '\0') {
        ++length;
    }
    return std::string(field, length);
}

// "%d" of a record's number plus `offset`, without overflow.
inline std::string capabilityNumber(int32_t number, int64_t offset = 0) {
    return std::to_string(int64_t{number} + offset);
}

} // namespace Quor
