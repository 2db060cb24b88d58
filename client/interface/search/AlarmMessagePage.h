#pragma once

#include <span>

#include "QuorSDK.h"

// Readies a result record over `entries` for the next request. The device library writes only the items a
// message carries, so every entry starts blank and without camera: a message of no camera reads -1, and no
// value of an earlier page shows through.
inline void readyAlarmMessagePage(KyvSearchedAlarmMessageResult& result,
                                  std::span<KyvAlarmMessageEntry> entries) {
    for (KyvAlarmMessageEntry& entry : entries) {
        entry = KyvAlarmMessageEntry{};
        entry.channel = -1;
    }
    result.count = static_cast<uint32_t>(entries.size());
    result.entries = entries.data();
}
