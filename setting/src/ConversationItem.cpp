/*
 * Keeps one setting item together with the buffers for its value and key texts; both construction
 * and reset empty the texts and point the item at these buffers.
 */
#include "ConversationItem.h"

#include <cstring>

namespace quorsetting {

ConversationItem::ConversationItem(const SettingHeader& header) {
    item_.category = header.category;
    item_.subCode = header.subCode;
    item_.settingId = header.settingId;
    item_.index = header.index;
    clearTexts();
}

void ConversationItem::reset() {
    item_.category = 0;
    item_.subCode = 0;
    item_.settingId = 0;
    item_.index = -1;
    clearTexts();
}

void ConversationItem::clearTexts() {
    item_.kind = 0;
    item_.valueLength = 0;
    item_.keyLength = 0;
    // Clears the whole buffers, so no earlier text remains behind a shorter one.
    std::memset(value_, 0, sizeof value_);
    std::memset(key_, 0, sizeof key_);
    item_.value = value_;
    item_.key = key_;
}

} // namespace quorsetting
