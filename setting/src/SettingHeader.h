#pragma once

#include <cstdint>

namespace quorsetting {

// The first four fields of a setting item, which every item of one request copies from its conversation.
struct SettingHeader {
    int32_t category = 0;
    int32_t subCode = 0;
    int32_t settingId = 0;
    int32_t index = -1;
};

// Request categories and sub-codes of the conversations.
constexpr int32_t kSettingCategory = 12;
constexpr int32_t kActionCategory = 15;
constexpr int32_t kReadSubCode = 34;
constexpr int32_t kWriteSubCode = 35;

} // namespace quorsetting
