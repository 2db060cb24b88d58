#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "QuorSDK.h"
#include "XmlMessageWriter.h"

namespace Quor {

// Builds the documents of the settings conversation: items queued one by one into one document, where
// consecutive items of equal group and uid share a Request, or a document that asks for one item.
class SettingRequestBuilder {
public:
    // Adds the item to the queued document; the first item since the last finish starts the document
    // with an Action named `actionName` and addressed from `serviceUid`.
    void queue(const SettingItem& item, int32_t actionName, int32_t serviceUid);
    bool hasQueued() const { return documentStarted_; }
    // The queued document's text; nothing when no item was queued since the last finish.
    std::optional<std::string> finishQueued();
    // A document whose one Request holds the item's empty Item. A partly queued document is dropped.
    std::string oneItem(const SettingItem& item, int32_t actionName, int32_t serviceUid);

private:
    // The group and uid of items that stand directly under the Action: no Request is open for them.
    static constexpr int32_t kNoRequestGroup = -1;
    static constexpr int32_t kNoRequestUid = -10;

    void startDocument(int32_t actionName, int32_t serviceUid);
    void openRequestFor(const SettingItem& item);
    void beginRequest(const SettingItem& item, bool alwaysAddressed);
    void addItem(const SettingItem& item);
    void addKeyAttributes(const char* key);
    void resetQueue();

    XmlMessageWriter writer_;
    bool documentStarted_ = false;
    bool requestOpen_ = false;
    int32_t openGroup_ = kNoRequestGroup;
    int32_t openUid_ = kNoRequestUid;
};

} // namespace Quor
