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
// notifications addressed to the service. The settings kind has no close event (4040006 is the data
// search's), so a closing settings, PTZ or tool service posts nothing.
class SettingPacket : public ChainHandler {
public:
    // Options of sendCommand and getReplyItem.
    static constexpr int32_t kQueueItem = KYVOPT_SETTING_QUEUE_ITEM;
    static constexpr int32_t kSendQueued = KYVOPT_SETTING_SEND_QUEUED;
    static constexpr int32_t kOneItemRequest = KYVOPT_SETTING_ONE_ITEM_REQUEST;
    static constexpr int32_t kNextReplyItem = KYVOPT_SETTING_NEXT_REPLY_ITEM;

    // The item a service call's parameter points to.
    static SettingItem* itemAt(intptr_t parameter) { return reinterpret_cast<SettingItem*>(parameter); }

    // Events are posted through `service`; its serial id addresses the requests.
    SettingPacket(Service& service, std::string servicePath);

    // The Action name of the next document.
    void setActionName(int32_t actionName) { actionName_ = actionName; }
    // The code that events read from notifications carry.
    void setNotifyCode(intptr_t notifyCode) { notifyCode_ = notifyCode; }

    // The request text of an option: 51 queues the item and gives none, 52 the queued document (none when
    // nothing is queued), 53 a document asking for the item; other options and a null item give none.
    std::optional<std::string> buildCommand(int32_t option, const SettingItem* item);
    // Builds the option's text and POSTs it; a reply with content is kept for getReplyItem, every other
    // outcome drops the kept reply. 1; 1004 for an unknown option or 52 with nothing queued; the POST's
    // code when it failed.
    int sendCommand(int32_t option, const SettingItem* item);
    // 1 with the next item of the kept reply; 0 when none is left, no reply is kept or `item` is null.
    int getReplyItem(SettingItem* item);
    // getInfo of a service holding the conversation: 53 asks for the item at `parameter1` in a document with
    // this action, 54 reads the next reply item into it, any other option answers 1004.
    int answerGetInfo(int32_t option, intptr_t parameter1, int32_t action);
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
