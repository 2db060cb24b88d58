#pragma once

#include <cstdint>

// What an event-search request's user data points to, so that the main window's search callback can route
// the device library's call: kind 0 to an IfEventSearch, kind 1 to a time-line row.
struct PlaybackCallbackTarget {
    static constexpr int32_t kEventSearch = 0;
    static constexpr int32_t kProgressBarItem = 1;

    int32_t kind = kEventSearch;
    // Null once the target is gone; a call for a null target is dropped.
    void* target = nullptr;
    int32_t reserved = 0;
};
