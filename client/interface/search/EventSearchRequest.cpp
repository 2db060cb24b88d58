/*
 * Links the request once to its work buffer, three type entries and their hit arrays; as these
 * pointers lead into the object itself, it must stay where it was built.
 */
#include "interface/search/EventSearchRequest.h"

EventSearchRequest::EventSearchRequest() : work_(kWorkBufferSize) {
    buffer_.size = kWorkBufferSize;
    buffer_.buffer = work_.data();
    info_.windowCount = kTypeCount;
    info_.reserved = 0;
    info_.indexBuffer = &buffer_;
    info_.windows = entries_.data();
    for (int type = 0; type < kTypeCount; ++type) {
        KyvEventSearchWindow& window = entry(type);
        window.beginTime.type = 0;
        window.endTime.type = 0;
        window.hitCount = 0;
        window.hits = items_[static_cast<size_t>(type)].data();
    }
}
