#pragma once

#include <QDateTime>

#include <cstdint>

// The filter of the report query: reports that started from startDateTime (when valid) to endDateTime (when
// both are valid), at most `limit`; resultCount is set to the number returned.
struct SearchReportCondition {
    QDateTime startDateTime;
    QDateTime endDateTime;
    uint32_t limit = 0;
    int resultCount = 0;
};
