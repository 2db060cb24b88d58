/*
 * Supplies the POS text part of a paged search: its constants, the channel and range criteria of a
 * request, and the storing of answer Items in the caller's entries. The other methods read the
 * request that start copied into request_.
 */
#include "PosSearch.h"

#include "KyvCode.h"
#include "MessageNames.h"
#include "SearchRequestTexts.h"

namespace Quor {

namespace {

// Unlike in the event log, abortEvent and failedEvent are one code here, so the code alone does
// not tell the two apart.
constexpr PagedSearch::Kind kPos{
    .path = "/Quor/PosSearchService",
    .actionName = 11,
    .pageSize = 20,
    .completeEvent = KYVCODE_M_POS_SEARCH_COMPLETE,
    .abortEvent = KYVCODE_M_POS_SEARCH_ABORT,
    .failedEvent = KYVCODE_M_POS_SEARCH_ABORT,
    .earlyEndCarriesResult = true,
    .stopEndsOnRecorderNotice = false,
    .stopHoldsEmptyItem = false,
    .deviceCall = "getDevice()",
};

// The event log uses the same number for its kinds Item, so the constant stays local to this file.
constexpr int32_t kSourceNumberItem = 120;

} // namespace

PosSearch::PosSearch(Service& service, std::mutex& mutex) : PagedSearch(service, mutex, kPos) {}

int PosSearch::start(const KyvPosSearchInfo* info) {
    if (info == nullptr || info->result == nullptr)
        return KYVCODE_E_INVALID_PARAMETER;
    return begin(info->result, [&] { request_ = *info; });
}

void PosSearch::writeCriteria(XmlMessageWriter& writer) const {
    writer.beginItem(kChannelListItem);
    writer.closeWithText(SearchRequestTexts::channelList(request_.channels, request_.channelCount).c_str());
    writeRangeAndKeyword(writer, request_.startTime, request_.endTime, request_.matchOptions, request_.keyword);
}

void PosSearch::storeItem(int32_t itemName, const XmlMessageReader& reader, uint32_t position) {
    KyvPosEntry& entry = request_.result->entries[position];
    switch (itemName) {
    case kSourceNumberItem:
        reader.readUnsigned(entry.sourceNumber);
        break;
    case kChannelItem:
        reader.readInt(entry.channel);
        break;
    case kEntryTimeItem:
        reader.readTime(entry.time);
        break;
    case kTextItem:
        reader.copyText(entry.text, sizeof entry.text);
        // The encoding is an attribute of the text Item itself, so it is read while the reader
        // still stands on that Item.
        entry.encoding = reader.getIntAttribute("encoding");
        break;
    default:
        break;
    }
}

} // namespace Quor
