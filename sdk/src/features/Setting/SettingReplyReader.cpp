/*
 * Presents a settings reply as one flat run of items. Accepting a payload parses it and resets the
 * section state; each read then takes the next Item, moving into the following section when the
 * current one is used up. The section's address is remembered between reads and copied into every
 * item handed out.
 */
#include "SettingReplyReader.h"

#include <cstring>
#include <string>

namespace Quor {

void SettingReplyReader::accept(std::string_view payload) {
    int32_t actionName = 0;
    valid_ = reader_.parse(payload, actionName);
    // Makes the first read enter a section before it asks for an Item. The group -1 and uid -10
    // set below are what items report until a section names its own.
    inSection_ = false;
    sectionName_ = 0;
    group_ = -1;
    uid_ = -10;
}

void SettingReplyReader::invalidate() {
    valid_ = false;
    reader_.clear();
}

bool SettingReplyReader::next(SettingItem& item) {
    if (!valid_)
        return false;
    if (!inSection_ && !enterNextSection())
        return false;
    int32_t itemName = 0;
    // A loop, not a single test, because a section may hold no Items; such sections are passed
    // over.
    while (!reader_.nextItem(itemName))
        if (!enterNextSection())
            return false;
    fill(item, itemName);
    return true;
}

// A section's leading name, group and uid attributes address its items; a section without group or uid
// keeps those of the section before it.
bool SettingReplyReader::enterNextSection() {
    int32_t name = 0;
    if (!reader_.nextSection(name))
        return false;
    inSection_ = true;
    std::string_view attribute;
    int32_t value = 0;
    // Reading stops at the first attribute with another name, so a group or uid behind it is not
    // seen. After name=3 group=2 uid=5, a section with only name=4 gives its items 4, 2 and 5.
    while (reader_.nextAttribute(attribute, value)) {
        if (attribute == "name")
            sectionName_ = value;
        else if (attribute == "group")
            group_ = value;
        else if (attribute == "uid")
            uid_ = value;
        else
            break;
    }
    return true;
}

void SettingReplyReader::fill(SettingItem& item, int32_t itemName) {
    item.subCode = sectionName_;
    item.settingId = group_;
    item.index = uid_;
    item.kind = itemName;
    fillKey(item);
    fillValue(item);
}

// Every attribute as "name=value ", as many whole ones as the buffer holds.
void SettingReplyReader::fillKey(SettingItem& item) {
    std::string key;
    std::string_view attribute;
    int32_t value = 0;
    while (reader_.nextAttribute(attribute, value)) {
        std::string pair = std::string(attribute) + "=" + std::to_string(value) + " ";
        // The >= leaves room for the terminator. With 250 characters collected, "uid=5 " would
        // make 256 and need 257 bytes, so it is left out.
        if (key.size() + pair.size() >= kTextBufferSize)
            break;
        key += pair;
    }
    if (item.key == nullptr) {
        item.keyLength = 0;
        return;
    }
    std::memcpy(item.key, key.c_str(), key.size() + 1);
    // Lengths count the terminator: "type=5 " gives 8, and an Item without attributes gives 1.
    item.keyLength = static_cast<int32_t>(key.size() + 1);
}

void SettingReplyReader::fillValue(SettingItem& item) const {
    if (item.value == nullptr) {
        item.valueLength = 0;
        return;
    }
    // The incoming valueLength is not consulted: the caller's buffer must hold kTextBufferSize
    // bytes.
    reader_.copyText(item.value, kTextBufferSize);
    item.valueLength = static_cast<int32_t>(std::strlen(item.value) + 1);
}

} // namespace Quor
