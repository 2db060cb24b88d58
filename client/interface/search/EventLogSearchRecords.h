#pragma once

#include <QByteArray>

#include <array>
#include <cstdint>

#include "QuorSDK.h"

// An event-log request with everything it points to: its result record with room for one page of entries,
// and the keyword's bytes. The owner fills the request before each search; the device library writes the
// entries and the count. Not copied: the records point into each other.
struct EventLogSearchRecords {
    static constexpr uint32_t kPageSize = 20;

    EventLogSearchRecords() {
        info.result = &result;
        result.count = kPageSize;
        result.entries = entries.data();
    }
    EventLogSearchRecords(const EventLogSearchRecords&) = delete;
    EventLogSearchRecords& operator=(const EventLogSearchRecords&) = delete;

    KyvEventLogSearchInfo info{};
    KyvSearchedEventLogResult result{};
    std::array<KyvEventLogEntry, kPageSize> entries{};
    QByteArray keyword;
};
