/*
 * Turns an alarm-message search request into the criteria of a paged query and stores the answered
 * items in the caller's result record. The base class PagedSearch is given a constant description
 * of the search; this class adds the parts that depend on the message type. start checks the
 * record and passes on a step that copies it, writeCriteria reads the copy, and storeItem writes
 * one field of one entry per item.
 */
#include "AlarmMessageSearch.h"

#include <cstring>
#include <string>

#include "KyvCode.h"
#include "MessageNames.h"
#include "SearchRequestTexts.h"

namespace Quor {

namespace {

// An aborted and a failed search share one event, so a receiver cannot tell them apart by the
// event alone.
constexpr PagedSearch::Kind kAlarmMessages{
    .path = "/Quor/AlarmMessageService",
    .actionName = 1,
    .pageSize = 30,
    .completeEvent = KYVCODE_M_ALARM_MESSAGE_SEARCH_COMPLETE,
    .abortEvent = KYVCODE_M_ALARM_MESSAGE_SEARCH_ABORT,
    .failedEvent = KYVCODE_M_ALARM_MESSAGE_SEARCH_ABORT,
    .earlyEndCarriesResult = false,
    .stopEndsOnRecorderNotice = true,
    .stopHoldsEmptyItem = true,
    .deviceCall = "service.getDevice()",
};

constexpr int32_t kItem69 = 69;
constexpr int32_t kItem22 = 22;
constexpr int32_t kItem89 = 89;
constexpr int32_t kItem121 = 121;
constexpr int32_t kItem31 = 31;
constexpr int32_t kItem120 = 120;

void addIntItem(XmlMessageWriter& writer, int32_t name, int32_t value) {
    writer.beginItem(name);
    writer.closeWithInt(value);
}

} // namespace

AlarmMessageSearch::AlarmMessageSearch(Service& service, std::mutex& mutex)
    : PagedSearch(service, mutex, kAlarmMessages) {}

int AlarmMessageSearch::start(const KyvAlarmMessageSearchInfo* info) {
    if (info == nullptr || info->result == nullptr)
        return KYVCODE_E_INVALID_PARAMETER;
    // The copy is passed as a callable, so begin decides when request_ is replaced. The copied
    // result is still a pointer to the caller's memory, which storeItem fills later, so that
    // memory must outlive the search.
    return begin(info->result, [&] { request_ = *info; });
}

void AlarmMessageSearch::writeCriteria(XmlMessageWriter& writer) const {
    writer.beginItem(kChannelListItem);
    writer.closeWithText(SearchRequestTexts::channelList(request_.channels, request_.channelCount).c_str());
    writer.beginItem(kItem69);
    // The filter is a fixed array that may be filled to its last byte without a terminator;
    // strnlen bounds the read before the text is turned into a C string.
    writer.closeWithText(
        std::string(request_.item69Filter, strnlen(request_.item69Filter, sizeof request_.item69Filter)).c_str());
    addIntItem(writer, kItem22, request_.item22Filter);
    addIntItem(writer, kItem89, request_.item89Filter);
    writeRangeAndKeyword(writer, request_.startTime, request_.endTime, request_.matchOptions, request_.keyword);
}

void AlarmMessageSearch::storeItem(int32_t itemName, const XmlMessageReader& reader, uint32_t position) {
    // The position is not checked here: the caller must keep it within the entries of the result
    // record.
    KyvAlarmMessageEntry& entry = request_.result->entries[position];
    switch (itemName) {
    case kItem121:
        reader.readInt(entry.item121Value);
        break;
    case kItem69:
        reader.copyText(entry.item69Text, sizeof entry.item69Text);
        break;
    case kItem31:
        reader.copyText(entry.item31Text, sizeof entry.item31Text);
        break;
    case kChannelItem:
        reader.readInt(entry.channel);
        break;
    case kItem120:
        reader.readInt(entry.item120Value);
        break;
    case kItem89:
        reader.readInt(entry.item89Value);
        break;
    case kEntryTimeItem:
        reader.readTime(entry.time);
        break;
    case kTextItem:
        reader.copyText(entry.text, sizeof entry.text);
        break;
    default:
        break;
    }
}

} // namespace Quor
