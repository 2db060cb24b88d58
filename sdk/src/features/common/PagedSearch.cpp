/*
 * Drives a search as a loop of exchanges: requestPage() posts the criteria, a notification leads
 * to readPage(), storePage() puts the entries into the caller's array, and readPage() then either
 * completes the search or requests the next page. fetched_ counts the entries covered so far,
 * while resultCount() holds the array's capacity until the search ends and, on completion, the
 * final count. A non-null result_ marks the search as running, so each way of ending it goes
 * through finish().
 */
#include "PagedSearch.h"

#include <algorithm>

#include "Device.h"
#include "KyvCode.h"
#include "MessageNames.h"
#include "SdkLog.h"
#include "SearchReplyItems.h"
#include "SearchRequestTexts.h"
#include "Service.h"

namespace Quor {

namespace {

constexpr int32_t kPageRequest = 38;
constexpr int32_t kStopRequest = 39;
constexpr int32_t kPageRead = 36;
constexpr int32_t kMatchOptionsItem = 73;
constexpr int32_t kKeywordItem = 56;
constexpr int32_t kPageSizeItem = 62;

} // namespace

void PagedSearch::writeRangeAndKeyword(XmlMessageWriter& writer, const KyvTime& start, const KyvTime& end,
                                       uint32_t matchOptions, const char* keyword) {
    writer.addTimeItem(kStartTimeType, &start);
    writer.addTimeItem(kEndTimeType, &end);
    writer.beginItem(kMatchOptionsItem);
    writer.addIntAttribute("type", 47);
    writer.addIntAttribute("unit", 3);
    writer.closeWithText(SearchRequestTexts::matchOptions(matchOptions).c_str());
    writer.beginItem(kKeywordItem);
    writer.closeWithText(keyword);
}

void PagedSearch::preparePage(uint32_t, uint32_t) {}

int PagedSearch::refuseBusy() {
    SDK_LOG(2, &service_, "KYVCODE_E_COMMAND_BUSY");
    return KYVCODE_E_COMMAND_BUSY;
}

int PagedSearch::requestPage(bool reporting) {
    writer_.beginAction(kind_.actionName);
    writer_.addIntAttribute("uid", service_.getSerialId());
    writer_.beginRequest(kPageRequest);
    writeCriteria(writer_);
    writer_.beginItem(kPageSizeItem);
    // The last page may be smaller than the others: with room for 250 entries and a page size of
    // 100, the requests ask for 100, 100 and 50.
    writer_.closeWithUnsigned(std::min(resultCount() - fetched_, kind_.pageSize));
    writer_.finish();
    const int result = post(writer_.getContent(), nullptr);
    // A failed first request posts no event, because begin() hands the code straight to its
    // caller. The search is ended all the same, so a new start is possible.
    if (result != KYVCODE_S_OKAY)
        endEarly(kind_.failedEvent, result, reporting);
    return result;
}

int PagedSearch::post(const std::string& content, std::string* reply) {
    const int result = service_.getDevice().doHttpPostRequest(kind_.path, content, reply);
    if (result != KYVCODE_S_OKAY)
        SDK_LOG(3, &service_, "function %s.doHttpPostRequest(\"%s\", writer.getContent()%s) return ERROR(%d)",
                kind_.deviceCall, kind_.path, reply != nullptr ? ", &httpResponse" : "", result);
    return result;
}

int PagedSearch::stop() {
    std::lock_guard lock(mutex_);
    if (result_ == nullptr)
        return KYVCODE_E_COMMAND_NOT_STARTED;
    writer_.beginAction(kind_.actionName);
    writer_.addIntAttribute("uid", service_.getSerialId());
    writer_.beginRequest(kStopRequest);
    if (kind_.stopHoldsEmptyItem) {
        writer_.beginItem(0);
        writer_.closeWithText(nullptr);
    }
    writer_.finish();
    const int result = post(writer_.getContent(), nullptr);
    if (result == KYVCODE_S_OKAY) {
        // The abort event goes out now, but result_ stays set, so a new start is still refused.
        // The later notification with a negative value takes readPage() into complete(), which
        // posts the complete event too.
        if (kind_.stopEndsOnRecorderNotice) {
            service_.postEvent(kind_.abortEvent, result_, KYVCODE_S_DATA_SEARCH_STOP_SEARCH);
        } else {
            resultCount() = fetched_;
            service_.postEvent(kind_.abortEvent, result_, KYVCODE_S_DATA_SEARCH_STOP_SEARCH);
            finish();
        }
    } else if (kind_.stopEndsOnRecorderNotice) {
        endEarly(kind_.failedEvent, result);
    }
    return result;
}

int PagedSearch::readPage(int32_t value) {
    std::lock_guard lock(mutex_);
    if (result_ == nullptr)
        return KYVCODE_E_NETWORK_MALFORMED_ANSWER;
    if (value < 0)
        return complete();
    writer_.beginAction(kind_.actionName);
    writer_.addIntAttribute("uid", service_.getSerialId());
    writer_.beginRequest(kPageRead);
    writer_.beginItem(kNotifyValueItem);
    writer_.closeWithInt(value);
    writer_.finish();
    std::string reply;
    if (int result = post(writer_.getContent(), &reply); result != KYVCODE_S_OKAY) {
        endEarly(kind_.failedEvent, result);
        return result;
    }
    uint32_t pageCount = 0;
    if (!storePage(reply, pageCount)) {
        endEarly(kind_.abortEvent, KYVCODE_E_NETWORK_MALFORMED_ANSWER);
        return KYVCODE_E_NETWORK_MALFORMED_ANSWER;
    }
    // A size other than the full page size means that nothing more is to come. A full array ends
    // the search as well, even after a full page.
    if (pageCount == 0 || fetched_ == resultCount() || pageCount != kind_.pageSize)
        return complete();
    // pageCount is not zero here, so fetched_ - 1 is a valid position. Raising low by one, say
    // from 5000 to 5001, keeps the last stored entry out of the next page.
    KyvTime next = entryTime(fetched_ - 1);
    ++next.low;
    requestStartTime() = next;
    return requestPage(true);
}

bool PagedSearch::storePage(const std::string& reply, uint32_t& pageCount) {
    int32_t actionName = 0;
    int32_t sectionName = 0;
    if (!reader_.parse(reply, actionName) || actionName != kind_.actionName || !reader_.nextSection(sectionName) ||
        sectionName != kPageRead)
        return false;
    // A page without a usable size cannot be told from a page of all that is left.
    const int32_t number = reader_.getIntAttribute("number");
    if (number < 0)
        return false;
    // Clamping keeps the page inside the caller's array: if the reply announces 80 entries and 50
    // places are left, 50 are taken.
    pageCount = std::min(static_cast<uint32_t>(number), resultCount() - fetched_);
    if (pageCount == 0)
        return true;
    preparePage(fetched_, pageCount);
    int32_t itemName = 0;
    while (reader_.nextItem(itemName))
        if (std::optional<uint32_t> position = SearchReplyItems::positionOf(reader_, fetched_, resultCount()))
            storeItem(itemName, reader_, *position);
    // The count advances by the announced size, not by the number of Items stored, since Items
    // without a usable position are skipped.
    fetched_ += pageCount;
    return true;
}

// The count must be final before the event is posted, and result_ may be cleared only afterwards
// because it is the event's data.
int PagedSearch::complete() {
    resultCount() = fetched_;
    service_.postEvent(kind_.completeEvent, result_, KYVCODE_S_OKAY);
    finish();
    return KYVCODE_S_OKAY;
}

void PagedSearch::abort(int32_t code) {
    std::lock_guard lock(mutex_);
    abortLocked(code);
}

// Does nothing when idle. Code that already holds the mutex must call this instead of abort(),
// since a std::mutex cannot be locked twice by one thread.
void PagedSearch::abortLocked(int32_t code) {
    if (result_ != nullptr)
        endEarly(kind_.abortEvent, code);
}

void PagedSearch::endEarly(int32_t event, int32_t code, bool report) {
    void* data = nullptr;
    if (kind_.earlyEndCarriesResult) {
        resultCount() = fetched_;
        data = result_;
    }
    if (report)
        service_.postEvent(event, data, code);
    finish();
}

} // namespace Quor
