#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "QuorSetting.h"
#include "SettingBlocks.h"

namespace settingtest {

// A reply item as the service delivers it, for one setting id and index.
struct ReplyItem {
    ReplyItem(int32_t settingId, int32_t kind, const char* keyText, const std::string& valueText,
              int32_t index = -1) {
        item.settingId = settingId;
        item.index = index;
        item.kind = kind;
        std::snprintf(key, sizeof key, "%s", keyText);
        std::snprintf(value, sizeof value, "%s", valueText.c_str());
        item.key = key;
        item.value = value;
    }
    SettingItem item{};
    char key[256];
    char value[256];
};

// Reads one reply item into the block of a single id.
inline void readInto(void* block, int32_t settingId, int32_t kind, const char* key, const std::string& value) {
    const ReplyItem reply(settingId, kind, key, value);
    quorsetting::fieldTableOf(settingId)->read(reply.item, block);
}

} // namespace settingtest
