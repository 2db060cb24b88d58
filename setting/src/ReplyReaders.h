#pragma once

#include <cstdint>
#include <optional>

#include "QuorSDK.h"

namespace quorsetting {

// The kind of the item that carries a list's entry count.
constexpr int32_t kCountKind = 70;

// The integer behind "name" (a name with its '=', such as "type=") in a key text, found by substring search;
// nothing when the key does not hold the name, 0 when no integer follows it.
std::optional<int32_t> keyNumber(const char* key, const char* name);
// The same, 0 when the key does not hold the name.
int32_t keyNumberOrZero(const char* key, const char* name);
// The integer at the start of a value text; nothing when the text starts with no number.
std::optional<int32_t> valueNumber(const char* value);

// One reply item of a list read: kind 70 (kCountKind) is the entry count (record word 0), kind 62 the
// recorder's maximum (record word 1). The count is cut to `capacity` and 1005 returned when it was above it;
// the maximum never raises word 1 above `capacity`. 1004 for a null item or record, else 1.
int readListCount(const SettingItem* item, void* record, int32_t capacity);

// Operating-system name of a reply value: "WINDOWS" 1, "IOS" 2, anything else 0.
int32_t osNameToCode(const char* text);

} // namespace quorsetting
