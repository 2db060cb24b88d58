#pragma once

#include "QuorSDK.h"
#include "features/common/PagedSearch.h"

namespace Quor {

// The event-log search of a data-search service, on "/Quor/EventLogSearchService" (Action 9).
class EventLogSearch : public PagedSearch {
public:
    EventLogSearch(Service& service, std::mutex& mutex);

    // 1, 1004 for a null request or result, 4004001 while one runs, or the first page request's code.
    int start(const KyvEventLogSearchInfo* info);

protected:
    void writeCriteria(XmlMessageWriter& writer) const override;
    void storeItem(int32_t itemName, const XmlMessageReader& reader, uint32_t position) override;
    // Entries of the page name no channel until an Item says otherwise.
    void preparePage(uint32_t first, uint32_t count) override;
    uint32_t& resultCount() override { return request_.result->count; }
    KyvTime& requestStartTime() override { return request_.startTime; }
    const KyvTime& entryTime(uint32_t position) const override { return request_.result->entries[position].time; }

private:
    KyvEventLogSearchInfo request_{};
};

} // namespace Quor
