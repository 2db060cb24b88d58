#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "QuorSDK.h"

// An event-search request with everything it points to: the 819200-byte work buffer in which the device
// library keeps the recorder's answer, and three type entries with room for 20 found events each. Types,
// windows and counts are the owner's to write before each request.
class EventSearchRequest {
public:
    static constexpr uint32_t kWorkBufferSize = 819200;
    static constexpr int kTypeCount = 3;
    static constexpr uint32_t kItemsPerType = 20;

    EventSearchRequest();
    EventSearchRequest(const EventSearchRequest&) = delete;
    EventSearchRequest& operator=(const EventSearchRequest&) = delete;

    KyvEventSearchInfo* info() { return &info_; }
    KyvEventSearchWindow& entry(int index) { return entries_[static_cast<size_t>(index)]; }

private:
    KyvEventSearchInfo info_{};
    KyvEventSearchBuffer buffer_{};
    std::vector<uint8_t> work_;
    std::array<KyvEventSearchWindow, kTypeCount> entries_{};
    std::array<std::array<KyvEventSearchHit, kItemsPerType>, kTypeCount> items_{};
};
