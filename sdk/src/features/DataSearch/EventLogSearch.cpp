/*
 * Supplies the event-log part of a paged search: the constants that describe it to PagedSearch,
 * the criteria of a request, and the decoding of answer Items into the caller's result record. The
 * overrides work from request_, which start fills, so they make sense only once a search has
 * begun.
 */
#include "EventLogSearch.h"

#include <cstring>

#include "KyvCode.h"
#include "MessageNames.h"
#include "SearchRequestTexts.h"

namespace Quor {

namespace {

constexpr PagedSearch::Kind kEventLog{
    .path = "/Quor/EventLogSearchService",
    .actionName = 9,
    .pageSize = 20,
    .completeEvent = KYVCODE_M_EVENT_LOG_SEARCH_COMPLETE,
    .abortEvent = KYVCODE_M_EVENT_LOG_SEARCH_ABORT,
    .failedEvent = KYVCODE_M_EVENT_SEARCH_ABORT,
    .earlyEndCarriesResult = true,
    .stopEndsOnRecorderNotice = false,
    .stopHoldsEmptyItem = false,
    .deviceCall = "getDevice()",
};

constexpr int32_t kLogKindsItem = 120;

struct KindName {
    const char* name;
    int32_t kind;
};

constexpr KindName kKindNames[] = {{"SYSTEM", KYV_EVENT_LOG_SYSTEM},
                                   {"NETWORK", KYV_EVENT_LOG_NETWORK},
                                   {"OPERATION", KYV_EVENT_LOG_OPERATION},
                                   {"EVENT", KYV_EVENT_LOG_EVENT}};

// Gives 0 for a text that matches no name exactly. Case counts, so "System" gives 0.
int32_t kindOf(const XmlMessageReader& reader) {
    // Longer than every name, so that a cut text never equals one.
    char text[16];
    reader.copyText(text, sizeof text);
    for (const KindName& entry : kKindNames)
        if (std::strcmp(text, entry.name) == 0)
            return entry.kind;
    return 0;
}

} // namespace

EventLogSearch::EventLogSearch(Service& service, std::mutex& mutex) : PagedSearch(service, mutex, kEventLog) {}

int EventLogSearch::start(const KyvEventLogSearchInfo* info) {
    if (info == nullptr || info->result == nullptr)
        return KYVCODE_E_INVALID_PARAMETER;
    // The copy is handed to begin as a callback, because overwriting request_ before a running
    // search is ruled out would swap the record under it. Only the pointer to result is copied, so
    // the caller's record must outlive the search.
    return begin(info->result, [&] { request_ = *info; });
}

void EventLogSearch::writeCriteria(XmlMessageWriter& writer) const {
    writer.beginItem(kLogKindsItem);
    writer.closeWithText(SearchRequestTexts::logKinds(request_.logKinds).c_str());
    writeRangeAndKeyword(writer, request_.startTime, request_.endTime, request_.matchOptions, request_.keyword);
}

void EventLogSearch::preparePage(uint32_t first, uint32_t count) {
    // With first 20 and count 20 this sets entries 20 to 39; a count of 0 sets none.
    for (uint32_t position = first; position < first + count; ++position)
        request_.result->entries[position].channel = -1;
}

void EventLogSearch::storeItem(int32_t itemName, const XmlMessageReader& reader, uint32_t position) {
    // The position indexes the whole result, not the page, and is not checked here.
    KyvEventLogEntry& entry = request_.result->entries[position];
    switch (itemName) {
    case kLogKindsItem:
        entry.kind = kindOf(reader);
        break;
    case kChannelItem:
        reader.readInt(entry.channel);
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
