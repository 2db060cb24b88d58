#pragma once

#include <cstdint>
#include <mutex>

#include "QuorSDK.h"
#include "XmlMessageReader.h"
#include "XmlMessageWriter.h"

namespace Quor {

class Service;

// One kind of paged search into a caller's result array: a page request names the criteria and the
// page size, the recorder announces the page by a notification, the page read stores the page's
// entries, and a full page asks for the next one from just after the last entry's time. A subclass
// keeps the copy of the caller's request and knows its entries.
//
// Every operation runs under the mutex given at construction (it may be shared by several searches),
// held across the HTTP exchanges; events are posted with it held. Starts and stops come from the
// caller's thread, page reads and aborts from the SDK's worker pool.
class PagedSearch {
public:
    struct Kind {
        const char* path;
        int32_t actionName;
        uint32_t pageSize;
        int32_t completeEvent;
        // stopped by the caller, service closed, unusable reply or notification
        int32_t abortEvent;
        // a POST after the start failed
        int32_t failedEvent;
        // Early ends carry the result record with count = entries stored; otherwise they carry null
        // data and leave count alone.
        bool earlyEndCarriesResult;
        // An accepted stop leaves the search running until the recorder's closing notification; a
        // refused stop ends it.
        bool stopEndsOnRecorderNotice;
        // The stop request holds one empty Item named 0.
        bool stopHoldsEmptyItem;
        // How the failure lines name the device call.
        const char* deviceCall;
    };

    PagedSearch(Service& service, std::mutex& mutex, const Kind& kind)
        : service_(service), mutex_(mutex), kind_(kind) {}
    PagedSearch(const PagedSearch&) = delete;
    PagedSearch& operator=(const PagedSearch&) = delete;
    virtual ~PagedSearch() = default;

    // 1 (stopped or waiting for the recorder), 4004002 when idle, or the POST's code.
    int stop();
    // Reads the page a notification announced (a negative value ends the search); 4000011 when idle.
    int readPage(int32_t value);
    // Ends a running search early with `code`.
    void abort(int32_t code);
    // The same, for a caller that holds the mutex.
    void abortLocked(int32_t code);

protected:
    // Under the mutex: refuses a second start (4004001); else `adopt` copies the caller's request, the
    // search runs, and the first page is asked for. 1 or the POST's code.
    template <typename Adopt>
    int begin(void* result, Adopt adopt) {
        std::lock_guard lock(mutex_);
        if (result_ != nullptr)
            return refuseBusy();
        fetched_ = 0;
        adopt();
        result_ = result;
        return requestPage(false);
    }

    // The page request's items in front of the page size.
    virtual void writeCriteria(XmlMessageWriter& writer) const = 0;
    // Stores one reply Item into the entry at `position`; Items of other names are left out.
    virtual void storeItem(int32_t itemName, const XmlMessageReader& reader, uint32_t position) = 0;
    // Before a page of `count` entries from `first` is stored.
    virtual void preparePage(uint32_t first, uint32_t count);
    // The count field of the caller's result record (its capacity while the search runs).
    virtual uint32_t& resultCount() = 0;
    virtual KyvTime& requestStartTime() = 0;
    virtual const KyvTime& entryTime(uint32_t position) const = 0;

    // The time items, the match options and the keyword, as every search sends them.
    static void writeRangeAndKeyword(XmlMessageWriter& writer, const KyvTime& start, const KyvTime& end,
                                     uint32_t matchOptions, const char* keyword);
    Service& service() const { return service_; }

private:
    int refuseBusy();
    int requestPage(bool reporting);
    int post(const std::string& content, std::string* reply);
    // Checks the reply and stores its entries; false for an unusable reply, else true with the page's size.
    bool storePage(const std::string& reply, uint32_t& pageCount);
    int complete();
    // Ends the search early; the event is posted only when `report`.
    void endEarly(int32_t event, int32_t code, bool report = true);
    void finish() { result_ = nullptr; }

    Service& service_;
    std::mutex& mutex_;
    const Kind& kind_;
    XmlMessageWriter writer_;
    XmlMessageReader reader_;
    uint32_t fetched_ = 0;
    // The caller's result record; non-null exactly while the search runs.
    void* result_ = nullptr;
};

} // namespace Quor
