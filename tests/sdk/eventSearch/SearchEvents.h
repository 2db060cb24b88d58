#pragma once

// The search callback of the recorded-media playback service, recording every event it receives.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

#include "QuorSDK.h"

namespace eventsearchtest {

struct SearchEvent {
    intptr_t event;
    intptr_t data;
    intptr_t code;
    // The fields of the request copy at the time of the event.
    int32_t cameraId;
    KyvUserDefinedData userData;
};

// Every search event, in order.
class SearchEvents {
public:
    static intptr_t callback(intptr_t event, intptr_t data, intptr_t code) {
        std::lock_guard lock(mutex_);
        const auto* request = reinterpret_cast<const KyvEventSearchInfo*>(data);
        events_.push_back({event, data, code, request != nullptr ? request->cameraId : -100,
                           request != nullptr ? request->userData : nullptr});
        changed_.notify_all();
        return 0;
    }
    static void clear() {
        std::lock_guard lock(mutex_);
        events_.clear();
    }
    static std::vector<SearchEvent> all() {
        std::lock_guard lock(mutex_);
        return events_;
    }
    static bool waitForCount(size_t count) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(30), [count] { return events_.size() >= count; });
    }

private:
    static inline std::mutex mutex_;
    static inline std::condition_variable changed_;
    static inline std::vector<SearchEvent> events_;
};

} // namespace eventsearchtest
