#pragma once

#include "QuorSDK.h"
#include "SettingHeader.h"

namespace quorsetting {

// The item of one export call with its two 256-byte text buffers, into which every fetched reply item is
// copied. Starts zeroed, stamped with the conversation's header.
class ConversationItem {
public:
    explicit ConversationItem(const SettingHeader& header);
    ConversationItem(const ConversationItem&) = delete;
    ConversationItem& operator=(const ConversationItem&) = delete;

    // Category 0, sub-code 0, setting id 0, index -1, kind 0, empty texts: the item before an action reads
    // its reply.
    void reset();

    SettingItem& item() { return item_; }
    const SettingItem& item() const { return item_; }

private:
    void clearTexts();

    SettingItem item_{};
    char value_[256] = {};
    char key_[256] = {};
};

} // namespace quorsetting
