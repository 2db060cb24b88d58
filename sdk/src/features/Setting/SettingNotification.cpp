/*
 * Turns the text of one notification into events on the service. The entry method settles channel
 * failures first, then moves the shared reader through the Action and its first section to the
 * first Item, and picks a handler by section name. Handlers go on from that reader position, so
 * the Item name already read is passed along and must be dealt with before the reader advances. A
 * handler that returns false has posted nothing, and the malformed-answer error is then posted in
 * its place.
 */
#include "SettingNotification.h"

#include <algorithm>
#include <charconv>
#include <iterator>
#include <string_view>

#include "KyvCode.h"
#include "Service.h"

namespace Quor {

namespace {

constexpr int32_t kStatusItems[] = {121, 45, 122, 54};
constexpr int32_t kPercentItem = 90;
constexpr int32_t kResultItem = 26;
constexpr int32_t kComplete = 100;
// The longest progress text that is read.
constexpr size_t kProgressTextSize = 32;

// A decimal number at the start of the text; -1 when there is none.
int32_t percentOf(std::string_view text) {
    // For blank text find_first_not_of gives npos; the min turns that into the text's size, so
    // remove_prefix stays in range.
    text.remove_prefix(std::min(text.find_first_not_of(" \t\r\n"), text.size()));
    // from_chars leaves this untouched when it finds no number or one too large for int32_t, so -1
    // survives. It stops at the first character that is no digit: "42%" gives 42.
    int32_t percent = -1;
    std::from_chars(text.data(), text.data() + text.size(), percent);
    return percent;
}

} // namespace

void SettingNotification::deliver(int32_t event, const char* text, int32_t size) {
    if (event == KYVCODE_M_NETWORK_ERROR) {
        // For this event `size` carries the channel's error code, not a text length.
        service_.postEvent(KYVCODE_M_NETWORK_ERROR, nullptr, size);
        return;
    }
    int32_t actionName = 0;
    int32_t sectionName = 0;
    int32_t firstItem = 0;
    // The order matters: each step reads on from where the one before left the reader, and the
    // size is known to be positive before it becomes a length.
    const bool usable = text != nullptr && size > 0 &&
                        reader_.parse(std::string_view(text, size), actionName) &&
                        reader_.nextSection(sectionName) && reader_.nextItem(firstItem);
    if (!usable || !deliverSection(sectionName, firstItem))
        service_.postEvent(KYVCODE_M_NETWORK_ERROR, nullptr, KYVCODE_E_NETWORK_MALFORMED_ANSWER);
}

bool SettingNotification::deliverSection(int32_t sectionName, int32_t firstItem) {
    switch (sectionName) {
    case kDeviceStatus:
        return deliverDeviceStatus(firstItem);
    case kFormatProgress:
        return deliverFormatProgress(firstItem);
    case kFormatAborted:
        service_.postEvent(KYVCODE_M_DEVICE_FORMAT_ABORT, nullptr, 0);
        return true;
    case kEmailTestResult:
        return deliverItemValue(KYVCODE_M_EMAIL_TEST_RESULT, firstItem);
    case kCameraConnectStatus:
        return deliverItemValue(KYVCODE_M_CAMEARA_CONNECT_STATUS, firstItem);
    default:
        return false;
    }
}

// Four values in a fixed order, 0 for an item the section lacks.
bool SettingNotification::deliverDeviceStatus(int32_t firstItem) {
    int32_t status[std::size(kStatusItems)] = {};
    // The first Item of a name wins; a repeated one is skipped. Slots follow kStatusItems, not the
    // document: 45 ahead of 121 still lands in status[1].
    bool seen[std::size(kStatusItems)] = {};
    int32_t itemName = firstItem;
    do {
        for (size_t index = 0; index < std::size(kStatusItems); ++index) {
            if (itemName == kStatusItems[index] && !seen[index]) {
                reader_.readInt(status[index]);
                seen[index] = true;
            }
        }
    } while (reader_.nextItem(itemName));
    service_.postEvent(KYVCODE_M_DEVICE_STATUS, status, notifyCode_);
    return true;
}

// Progress below 100 goes on to the next percentage item; 100 ends with completion, anything else with
// an abort. A notification that only reports progress ends with its last progress event.
bool SettingNotification::deliverFormatProgress(int32_t firstItem) {
    bool delivered = false;
    int32_t itemName = firstItem;
    do {
        // In a do-while, continue jumps to the condition, so the reader still moves to the next
        // Item.
        if (itemName != kPercentItem)
            continue;
        char text[kProgressTextSize];
        reader_.copyText(text, sizeof text);
        const int32_t percent = percentOf(text);
        // Items "40" and "100" give a progress event and then completion. Text without a number
        // reads as -1 and ends in an abort, as does 101.
        if (percent >= 0 && percent < kComplete) {
            service_.postEvent(KYVCODE_M_DEVICE_FORMAT_PROGRESS, text, notifyCode_);
            delivered = true;
            continue;
        }
        service_.postEvent(percent == kComplete ? KYVCODE_M_DEVICE_FORMAT_COMPLETE
                                                : KYVCODE_M_DEVICE_FORMAT_ABORT,
                           text, notifyCode_);
        return true;
    } while (reader_.nextItem(itemName));
    return delivered;
}

bool SettingNotification::deliverItemValue(int32_t event, int32_t firstItem) {
    int32_t itemName = firstItem;
    // Tests the Item already read before asking for another, and gives up before anything is
    // posted when the section runs out.
    while (itemName != kResultItem)
        if (!reader_.nextItem(itemName))
            return false;
    int32_t value = -1;
    reader_.readInt(value);
    service_.postEvent(event, &value, notifyCode_);
    return true;
}

} // namespace Quor
