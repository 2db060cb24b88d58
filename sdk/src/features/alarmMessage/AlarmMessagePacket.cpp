/*
 * Sends the enable and reset commands of an alarm-message service and sorts the notifications it
 * receives. A command is built in the shared writer and posted under one mutex, which the search
 * also uses. A notification is sorted by the number in its first Item: an alarm status becomes an
 * event at once, another kind with a usable value makes the search read a page, and anything else
 * aborts the search.
 */
#include "AlarmMessagePacket.h"

#include <iterator>
#include <string_view>

#include "Device.h"
#include "KyvCode.h"
#include "MessageNames.h"
#include "SdkLog.h"
#include "SearchReplyItems.h"
#include "Service.h"

namespace Quor {

namespace {

constexpr const char* kAlarmMessagePath = "/Quor/AlarmMessageService";
constexpr int32_t kAlarmMessageAction = 1;
constexpr int32_t kEnableRequest = 41;
constexpr int32_t kResetRequest = 51;
constexpr int32_t kEnableItem = 38;
constexpr int32_t kAlarmKindItem = 120;
constexpr int32_t kChannelDigitsItem = 17;
constexpr int32_t kItem110 = 110;
constexpr int32_t kAlarmStatusKind = 2;
constexpr size_t kChannelTextSize = 128;

void readChannelDigits(const XmlMessageReader& reader, KyvAlarmStatusNotify& status) {
    char text[kChannelTextSize];
    reader.copyText(text, sizeof text);
    bool ended = false;
    for (size_t position = 0; position < std::size(status.channelDigits); ++position) {
        // Once the terminator is met, every later position counts as ended, so the uninitialised
        // rest of the buffer is never read. "1x3" gives 1, 0, 3 and then zeros: a character that
        // is no digit still takes its position.
        ended = ended || text[position] == '\0';
        const char character = ended ? '\0' : text[position];
        status.channelDigits[position] = character >= '0' && character <= '9' ? character - '0' : 0;
    }
}

} // namespace

// The mutex is declared before the search, so it exists when the search receives it and is
// destroyed after it.
AlarmMessagePacket::AlarmMessagePacket(Service& service) : service_(service), search_(service, mutex_) {}

AlarmMessagePacket::~AlarmMessagePacket() {
    search_.abort(KYVCODE_S_DATA_SEARCH_SERVICE_CLOSE);
}

int AlarmMessagePacket::enableAlarmMessage(bool on) {
    return sendCommand(kEnableCommand, nullptr, on ? 1 : 0);
}

int AlarmMessagePacket::resetAlarmMessageStatus() {
    return sendCommand(kResetCommand, nullptr, 0);
}

const char* AlarmMessagePacket::buildCommand(int32_t option, void*, intptr_t value) {
    // Checked before the writer is touched, so an unknown option leaves its content as it was. No
    // lock is taken here: sendCommand already holds the mutex, which is not recursive.
    if (option != kEnableCommand && option != kResetCommand)
        return nullptr;
    writer_.beginAction(kAlarmMessageAction);
    writer_.addIntAttribute("uid", service_.getSerialId());
    if (option == kEnableCommand) {
        writer_.beginRequest(kEnableRequest);
        writer_.beginItem(kEnableItem);
        writer_.addIntAttribute("type", 5);
        writer_.closeWithInt(static_cast<int32_t>(value));
    } else {
        writer_.beginRequest(kResetRequest);
        writer_.beginItem(0);
        writer_.closeWithText(nullptr);
    }
    writer_.finish();
    return writer_.getContent().c_str();
}

int AlarmMessagePacket::sendCommand(int32_t option, void* parameter, intptr_t value) {
    // Held from building to the end of the POST, because all commands share one writer and another
    // command could otherwise replace the text being sent.
    std::lock_guard lock(mutex_);
    const char* command = buildCommand(option, parameter, value);
    if (command == nullptr)
        return KYVCODE_E_INVALID_PARAMETER;
    const int result = service_.getDevice().doHttpPostRequest(kAlarmMessagePath, command, nullptr);
    if (result != KYVCODE_S_OKAY)
        SDK_LOG(3, &service_,
                "function service.getDevice().doHttpPostRequest(\"/Quor/AlarmMessageService\", "
                "writer.getContent()) return ERROR(%d)",
                result);
    return result;
}

void AlarmMessagePacket::onNotify(int32_t event, const char* text, int32_t size) {
    if (event == KYVCODE_M_NETWORK_ERROR) {
        // As with other channel failures, `size` is the error code here, and the search ends with
        // it.
        search_.abort(size);
        return;
    }
    XmlMessageReader reader;
    int32_t actionName = 0;
    int32_t sectionName = 0;
    int32_t itemName = 0;
    // Stays empty unless every step below succeeds, and an empty optional equals no kind, so
    // unusable text cannot pass for an alarm status.
    std::optional<int32_t> kind;
    if (text != nullptr && size > 0 && reader.parse(std::string_view(text, size), actionName) &&
        reader.nextSection(sectionName) && sectionName == kNotifySection && reader.nextItem(itemName) &&
        itemName == kAlarmKindItem)
        kind = SearchReplyItems::numberOf(reader);
    if (kind == kAlarmStatusKind) {
        // The reader already stands on the kind Item, so only the Items after it are read. The
        // action name is not checked for this kind.
        postAlarmStatus(reader);
        return;
    }
    std::optional<int32_t> value;
    // The value must be in the Item directly after the kind. A kind of 1 followed by a
    // kNotifyValueItem holding 25 leads to readPage(25); any other Item in that place aborts the
    // search.
    if (kind && actionName == kAlarmMessageAction && reader.nextItem(itemName) &&
        itemName == kNotifyValueItem)
        value = SearchReplyItems::numberOf(reader);
    if (value)
        search_.readPage(*value);
    else
        search_.abort(KYVCODE_E_NETWORK_MALFORMED_ANSWER);
}

// Later items overwrite earlier ones; other items are left out.
void AlarmMessagePacket::postAlarmStatus(XmlMessageReader& reader) {
    // Zeroed first, so fields whose Items are absent are posted as 0.
    KyvAlarmStatusNotify status{};
    status.kind = kAlarmStatusKind;
    int32_t itemName = 0;
    while (reader.nextItem(itemName)) {
        if (itemName == kChannelDigitsItem)
            readChannelDigits(reader, status);
        else if (itemName == kItem110)
            reader.readInt(status.item110Value);
    }
    service_.postEvent(KYVCODE_M_ALARM_MESSAGE_NOTIFY, &status, 0);
}

} // namespace Quor
