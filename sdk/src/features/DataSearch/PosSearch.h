#pragma once

#include "QuorSDK.h"
#include "features/common/PagedSearch.h"

namespace Quor {

// The POS search of a data-search service, on "/Quor/PosSearchService" (Action 11).
class PosSearch : public PagedSearch {
public:
    PosSearch(Service& service, std::mutex& mutex);

    // 1, 1004 for a null request or result, 4004001 while one runs, or the first page request's code.
    int start(const KyvPosSearchInfo* info);

protected:
    void writeCriteria(XmlMessageWriter& writer) const override;
    void storeItem(int32_t itemName, const XmlMessageReader& reader, uint32_t position) override;
    uint32_t& resultCount() override { return request_.result->count; }
    KyvTime& requestStartTime() override { return request_.startTime; }
    const KyvTime& entryTime(uint32_t position) const override { return request_.result->entries[position].time; }

private:
    KyvPosSearchInfo request_{};
};

} // namespace Quor
