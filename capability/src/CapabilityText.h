#pragma once

#include <cstddef>
#include <cstdint>

namespace Quor {

// The integer of a capability text as atoi reads it: leading white space, an optional sign, decimal digits up
// to the first other character; 0 without digits or for null. Values beyond int32 are clamped.
int32_t capabilityInteger(const char* text);

// Copies text into a field of `width` bytes: cut to at most width - 1 bytes (never inside a UTF-8 character),
// zero-terminated and zero-filled. Null copies the empty text.
void copyCapabilityText(char* field, size_t width, const char* text);

} // namespace Quor
