/*
 * Turns a PTZ control option into an XML document with one command and POSTs it through the
 * service's device. sendCommand calls generate, which looks the option up in a constant table,
 * checks the pointers that the command needs and lets generatePtzXml build the document in
 * writer_. The text stays in writer_, so the returned pointer is good for the latest command only,
 * and one packet must not build two commands at the same time.
 */
#include "PtzPacket.h"

#include "Device.h"
#include "KyvCode.h"
#include "MessageNames.h"
#include "QuorSDK.h"
#include "SdkLog.h"
#include "Service.h"
#include "Utility.h"

namespace Quor {

namespace {

constexpr int32_t kCommandAction = 6;
constexpr int32_t kPresetItem = 88;
constexpr int32_t kSpeedItem = 109;
constexpr int32_t kMovePresetRequest = 26;
constexpr int32_t kSavePresetRequest = 37;
constexpr int32_t kSetSpeedRequest = 50;
constexpr uint32_t kLastPreset = 256;

struct PtzCommand {
    int32_t option;
    int32_t requestName;
    const char* optionName;
};

// The option selects the row; requestName goes into the document, optionName only into the log
// line. An option without a row is refused by generate, even if it lies inside the range that the
// service accepts.
constexpr PtzCommand kCommands[] = {
    {KYVOPT_PTZ_FOCUSIN, 24, "KYVOPT_PTZ_FOCUSIN"},
    {KYVOPT_PTZ_FOCUSOUT, 25, "KYVOPT_PTZ_FOCUSOUT"},
    {KYVOPT_PTZ_ZOOMIN, 32, "KYVOPT_PTZ_ZOOMIN"},
    {KYVOPT_PTZ_ZOOMOUT, 33, "KYVOPT_PTZ_ZOOMOUT"},
    {KYVOPT_PTZ_MOVE_UPPERLEFT, 30, "KYVOPT_PTZ_MOVE_UPPERLEFT"},
    {KYVOPT_PTZ_MOVE_LOWERLEFT, 22, "KYVOPT_PTZ_MOVE_LOWERLEFT"},
    {KYVOPT_PTZ_MOVE_UPPERRIGHT, 31, "KYVOPT_PTZ_MOVE_UPPERRIGHT"},
    {KYVOPT_PTZ_MOVE_LOWERRIGHT, 23, "KYVOPT_PTZ_MOVE_LOWERRIGHT"},
    {KYVOPT_PTZ_MOVE_UP, 29, "KYVOPT_PTZ_MOVE_UP"},
    {KYVOPT_PTZ_MOVE_DOWN, 21, "KYVOPT_PTZ_MOVE_DOWN"},
    {KYVOPT_PTZ_MOVE_LEFT, 27, "KYVOPT_PTZ_MOVE_LEFT"},
    {KYVOPT_PTZ_MOVE_RIGHT, 28, "KYVOPT_PTZ_MOVE_RIGHT"},
    {KYVOPT_PTZ_STOP, 44, "KYVOPT_PTZ_STOP"},
    {KYVOPT_PTZ_MOVE_PRESET, kMovePresetRequest, "KYVOPT_PTZ_MOVE_PRESET"},
    {KYVOPT_PTZ_SAVE_PRESET, kSavePresetRequest, "KYVOPT_PTZ_SAVE_PRESET"},
    {KYVOPT_PTZ_SET_SPEED, kSetSpeedRequest, "KYVOPT_PTZ_SET_SPEED"},
};

const PtzCommand* commandOf(int32_t option) {
    for (const PtzCommand& command : kCommands)
        if (command.option == option)
            return &command;
    return nullptr;
}

// generatePtzXml dereferences parameter2 for these three requests. Another request that reads it
// has to be listed here too, or a null pointer would get through.
bool readsParameter2(int32_t requestName) {
    return requestName == kMovePresetRequest || requestName == kSavePresetRequest ||
           requestName == kSetSpeedRequest;
}

} // namespace

const std::string* PtzPacket::generate(int32_t option, intptr_t parameter1, intptr_t parameter2) {
    const PtzCommand* command = commandOf(option);
    if (command == nullptr)
        return nullptr;
    // Both integers carry addresses of 32-bit values owned by the caller, and they are read only
    // during this call.
    const auto* channel = reinterpret_cast<const uint32_t*>(parameter1);
    const auto* extra = reinterpret_cast<const uint32_t*>(parameter2);
    // A null parameter2 is accepted for the move, zoom, focus and stop commands, which do not read
    // it.
    if (channel == nullptr || (extra == nullptr && readsParameter2(command->requestName)))
        return nullptr;
    SDK_LOG(1, &service_, "ptzPacket(%08X) : <%s>", identity(), command->optionName);
    return generatePtzXml(command->requestName, *channel, extra);
}

// An out-of-range preset or a zero speed does not stop the command; it goes without the extra item.
const std::string* PtzPacket::generatePtzXml(int32_t requestName, uint32_t channel,
                                             const uint32_t* parameter2) {
    writer_.beginAction(kCommandAction);
    writer_.addIntAttribute("uid", service_.getSerialId());
    writer_.beginRequest(requestName);
    addItem(kChannelItem, channel);
    if (requestName == kMovePresetRequest || requestName == kSavePresetRequest) {
        // With preset 256 the preset item follows the channel item; with 0 or 257 the document
        // carries the channel item alone.
        if (*parameter2 >= 1 && *parameter2 <= kLastPreset)
            addItem(kPresetItem, *parameter2);
        else
            SDK_LOG(1, &service_, "ptzPacket(%08X) : set invalid presentNo value", identity());
    } else if (requestName == kSetSpeedRequest) {
        if (*parameter2 != 0)
            addItem(kSpeedItem, *parameter2);
        else
            SDK_LOG(1, &service_, "ptzPacket(%08X) : set invalid speed value", identity());
    }
    writer_.closeWithText(nullptr);
    writer_.finish();
    return &writer_.getContent();
}

void PtzPacket::addItem(int32_t name, uint32_t value) {
    // The close call supplies the value of the item just begun, so the two calls have to stay
    // paired.
    writer_.beginItem(name);
    writer_.closeWithUnsigned(value);
}

int PtzPacket::sendCommand(int32_t option, intptr_t parameter1, intptr_t parameter2) {
    const std::string* command = generate(option, parameter1, parameter2);
    if (command == nullptr)
        return KYVCODE_E_INVALID_PARAMETER;
    int result = service_.getDevice().doHttpPostRequest(PTZ_SERVICE_PREFIX, *command, nullptr);
    if (result != KYVCODE_S_OKAY)
        SDK_LOG(
            3, &service_,
            "function service.getDevice().doHttpPostRequest(PTZ_SERVICE_PREFIX, xmlRequest) return ERROR(%d)",
            result);
    return result;
}

uint32_t PtzPacket::identity() const {
    return traceId(this);
}

} // namespace Quor
