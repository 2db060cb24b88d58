#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "ChainHandler.h"
#include "QuorSDK.h"
#include "SettingReplyReader.h"
#include "SettingRequestBuilder.h"

namespace Quor {

class Service;

// The settings conversation of one service with the recorder: items are queued into one document, sent
// with one POST to the service path, and the reply's items are read back one by one. Also reads the
// notifications addressed to the service.
class SettingPacket : public ChainHandler {
public:
    // Options of sendCommand and getReplyItem.
    static constexpr int32_t kQueueItem = 51;
    static constexpr int32_t kSendQueued = 52;
    static constexpr int32_t kOneItemRequest = 53;
    static constexpr int32_t kNextReplyItem = 54;

    // The item a service call's parameter points to.
    static SettingItem* itemAt(intptr_t parameter) { return reinterpret_cast<SettingItem*>(parameter); }

    // Events are posted through `service`; its serial id addresses the requests.
    SettingPacket(Service& service, std::string servicePath);
    ~SettingPacket() override;

    // The Action name of the next document.
    void setActionName(int32_t actionName) { actionName_ = actionName; }
    // The code that events read from notifications carry.
    void setNotifyCode(intptr_t notifyCode) { notifyCode_ = notifyCode; }

    // The request text of an option: 51 queues the item and gives none, 52 the queued document (none when
    // nothing is queued), 53 a document asking for the item; other options and a null item give none.
    std::optional<std::string> buildCommand(int32_t option, const SettingItem* item);
    // Builds the option's text and POSTs it; a reply with content is kept for getReplyItem, every other
    // outcome drops the kept reply. 1; 1004 for 52 with nothing queued; the POST's code when it failed.
    int sendCommand(int32_t option, const SettingItem* item);
    // 1 with the next item of the kept reply; 0 when none is left, no reply is kept or `item` is null.
    int getReplyItem(SettingItem* item);
    // A notification routed to the service (4000015 with its text, or 4000017 with the channel's code).
    void onNotify(int32_t event, const char* text, int32_t size);

private:
    int post(const std::string& command, std::string& payload);

    Service& service_;
    SettingRequestBuilder builder_;
    SettingReplyReader reply_;
    const std::string servicePath_;
    int32_t actionName_ = 0;
    intptr_t notifyCode_ = 0;
};

} // namespace Quor
