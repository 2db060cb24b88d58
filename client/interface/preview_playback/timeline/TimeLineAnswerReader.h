#pragma once

#include <QDateTime>
#include <QList>

#include <cstdint>

#include "interface/preview_playback/TimeLinePeriod.h"

// Reads a recorder's time-line answer (a day index) into recorded periods without changing it. Offsets and
// counts come from the recorder: an hour is read only when its table record and all its entries lie within
// the reported size.
class TimeLineAnswerReader {
public:
    static constexpr int kHourTable32Bit = 20;
    static constexpr int kHourTable64Bit = 28;

    // The day the answer belongs to (its first word, wall-clock seconds), null when the answer is too short.
    static QDateTime day(const uint8_t* buffer, int size);

    // Appends each hour's periods with kind-4 periods first and kind-8 periods last; false (nothing added)
    // when the answer has no day.
    static bool read(const uint8_t* buffer, int size, bool is64Bit, QList<TimeLinePeriod>& list);

private:
    static void readHour(const uint8_t* buffer, uint64_t size, const QDateTime& day, int hour, uint64_t record,
                         QList<TimeLinePeriod>& list);
    static void orderHour(QList<TimeLinePeriod>& periods);
};
