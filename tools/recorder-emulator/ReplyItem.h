#pragma once

#include <string>
#include <utility>

#include "SettingRecord.h"

namespace emulator {

// A number item of a setting action's reply, outside any entry (group 0, uid -1).
inline SettingRecord replyItem(int item, int value, SettingRecord::Attributes attributes = {}) {
    return SettingRecord{0, -1, item, std::move(attributes), std::to_string(value)};
}

} // namespace emulator
