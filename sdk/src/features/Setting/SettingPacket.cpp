/*
 * Runs the request and reply exchange of a settings service. A send drops the kept reply, builds
 * the request text, posts it and keeps the returned payload, whose items are then fetched one at a
 * time. Queueing takes the same path but yields no text, so nothing goes out until the queued
 * document is asked for. Notifications take a separate path that leaves the kept reply alone.
 */
#include "SettingPacket.h"

#include "Device.h"
#include "KyvCode.h"
#include "SdkLog.h"
#include "Service.h"
#include "SettingNotification.h"

namespace Quor {

namespace {
// What every service answers to an option it does not know.
constexpr int kUnknownOption = KYVCODE_E_INVALID_PARAMETER;
} // namespace

SettingPacket::SettingPacket(Service& service, std::string servicePath)
    : service_(service), servicePath_(std::move(servicePath)) {}

std::optional<std::string> SettingPacket::buildCommand(int32_t option, const SettingItem* item) {
    switch (option) {
    case kQueueItem:
        // The action name counts only for the item that starts the document; items queued after it
        // join the Action already written.
        if (item != nullptr)
            builder_.queue(*item, actionName_, service_.getSerialId());
        return std::nullopt;
    case kSendQueued:
        return builder_.finishQueued();
    case kOneItemRequest:
        if (item == nullptr)
            return std::nullopt;
        return builder_.oneItem(*item, actionName_, service_.getSerialId());
    default:
        return std::nullopt;
    }
}

int SettingPacket::sendCommand(int32_t option, const SettingItem* item) {
    // Whatever happens, the reply of an earlier send is not read any more.
    reply_.invalidate();
    if (option != kQueueItem && option != kSendQueued && option != kOneItemRequest)
        return kUnknownOption;
    if (option == kSendQueued && !builder_.hasQueued())
        return KYVCODE_E_INVALID_PARAMETER;
    std::string payload;
    // Queueing and a null item give no command, so the POST is skipped and the call still
    // succeeds, with no reply kept.
    if (std::optional<std::string> command = buildCommand(option, item); command && !command->empty())
        if (int result = post(*command, payload); result != KYVCODE_S_OKAY)
            return result;
    if (!payload.empty())
        reply_.accept(payload);
    return KYVCODE_S_OKAY;
}

int SettingPacket::post(const std::string& command, std::string& payload) {
    std::string header;
    int result = service_.getDevice().doHttpPostRequestWithHeader(servicePath_, command, &header, &payload);
    if (result == KYVCODE_S_OKAY)
        return result;
    SDK_LOG(3, &service_,
            "function service.getDevice().doHttpPostRequest(serviceName, command, &receiveHeader, &receivePayload) "
            "return ERROR(%d)",
            result);
    // A failed POST is reported twice: as an event whose number is the result code itself, and as
    // the return value.
    service_.postEvent(result, nullptr, 0);
    return result;
}

int SettingPacket::getReplyItem(SettingItem* item) {
    return item != nullptr && reply_.next(*item) ? KYVCODE_S_OKAY : 0;
}

int SettingPacket::answerGetInfo(int32_t option, intptr_t parameter1, int32_t action) {
    if (option == kNextReplyItem)
        return getReplyItem(itemAt(parameter1));
    if (option != kOneItemRequest)
        return kUnknownOption;
    // The name stays set after this request and also applies to a later document unless it is set
    // again.
    setActionName(action);
    return sendCommand(option, itemAt(parameter1));
}

void SettingPacket::onNotify(int32_t event, const char* text, int32_t size) {
    // A new object for each notification, so no reader state carries over from the previous one.
    SettingNotification(service_, static_cast<int32_t>(notifyCode_)).deliver(event, text, size);
}

} // namespace Quor
