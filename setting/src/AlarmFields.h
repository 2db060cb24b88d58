#pragma once

#include <cstddef>
#include <cstdint>

#include "FieldTable.h"

// Builders of the alarm family's field rows.
namespace quorsetting::alarmfields {

constexpr SettingField number(int32_t kind, const char* key, size_t offset, unsigned flags = 0) {
    return {kind, key, ValueForm::Number, offset, sizeof(int32_t), 0, IndexPlace::First, {}, flags};
}

constexpr SettingField text(int32_t kind, const char* key, size_t offset, size_t width, unsigned flags = 0) {
    return {kind, key, ValueForm::Text, offset, width, 0, IndexPlace::First, {}, flags};
}

// `rows` words from `offset`, word i keyed with "index=i" before or after the key text.
constexpr SettingField indexedNumbers(int32_t kind, const char* key, size_t offset, int32_t rows,
                                      IndexPlace place = IndexPlace::First) {
    return {kind, key, ValueForm::Number, offset, sizeof(int32_t), rows, place, {}, 0};
}

// `rows` texts of `width` bytes from `offset`, text i keyed "index=i".
constexpr SettingField textRows(int32_t kind, size_t offset, size_t width, int32_t rows) {
    return {kind, "", ValueForm::Text, offset, width, rows, IndexPlace::First, {}, 0};
}

// The digits of `width` bytes of words from `offset`; the count word lies at `countOffset`.
constexpr SettingField digitList(int32_t kind, const char* key, size_t offset, size_t width,
                                 size_t countOffset, bool countStoredByRead = false) {
    return {kind,  key, ValueForm::DigitList, offset,
            width, 0,   IndexPlace::First,    {countOffset, countStoredByRead},
            0};
}

// `rows` digit lists of `width` bytes each, row r keyed "index=r" before the key text.
constexpr SettingField digitRows(int32_t kind, const char* key, size_t offset, size_t width, int32_t rows,
                                 size_t countOffset) {
    return {kind, key, ValueForm::DigitList, offset, width, rows, IndexPlace::First, {countOffset, false}, 0};
}

} // namespace quorsetting::alarmfields
