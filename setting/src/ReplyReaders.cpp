/*
 * Turns the key and value texts of reply items into numbers and stores a list's counts in the
 * first two words of its record. Numbers are read with sscanf, so leading blanks are skipped and
 * text after the digits is ignored: "12 GB" gives 12.
 */
#include "ReplyReaders.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "KyvCode.h"

namespace quorsetting {

namespace {

constexpr int32_t kMaximumKind = 62;

} // namespace

std::optional<int32_t> keyNumber(const char* key, const char* name) {
    if (key == nullptr)
        return std::nullopt;
    const char* found = std::strstr(key, name);
    if (found == nullptr)
        return std::nullopt;
    // The search for '=' starts at the match, so earlier pairs are skipped: in "ch=2,type=5" the
    // name "type=" gives 5.
    const char* equals = std::strchr(found, '=');
    int value = 0;
    if (equals == nullptr || std::sscanf(equals + 1, "%d", &value) != 1)
        return 0;
    return value;
}

int32_t keyNumberOrZero(const char* key, const char* name) {
    return keyNumber(key, name).value_or(0);
}

std::optional<int32_t> valueNumber(const char* value) {
    int number = 0;
    if (value == nullptr || std::sscanf(value, "%d", &number) != 1)
        return std::nullopt;
    return number;
}

int readListCount(const SettingItem* item, void* record, int32_t capacity) {
    if (item == nullptr || record == nullptr)
        return KYVCODE_E_INVALID_PARAMETER;
    auto* words = static_cast<int32_t*>(record);
    const int32_t value = valueNumber(item->value).value_or(0);
    if (item->kind == kCountKind) {
        // A count of 20 with capacity 16 stores 16; the max with 0 keeps a negative capacity from
        // becoming a negative count.
        if (value > capacity) {
            words[0] = std::max(capacity, 0);
            return KYVCODE_E_OUT_OF_MEMORY;
        }
        words[0] = value;
    } else if (item->kind == kMaximumKind) {
        words[1] = std::min(value, capacity);
    }
    return KYVCODE_S_OKAY;
}

int32_t osNameToCode(const char* text) {
    if (text == nullptr)
        return 0;
    if (std::strcmp(text, "WINDOWS") == 0)
        return 1;
    if (std::strcmp(text, "IOS") == 0)
        return 2;
    return 0;
}

} // namespace quorsetting
