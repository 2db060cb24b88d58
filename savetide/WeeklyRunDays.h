#pragma once

#include <QDate>
#include <QDateTime>

#include <cstdint>

// The seven days of a schedule's weekly view: the first is the next day on which a run hour is still ahead,
// and each day backs up the recordings of the day before.
class WeeklyRunDays {
public:
    static constexpr int kDays = 7;

    // Today when a run hour from the current hour on is in the mask, else tomorrow (a mask without hours
    // too).
    static QDate firstRunDate(uint32_t runMask, const QDateTime& now);
    // The day mask index (1 Monday to 7 Sunday) of the recordings that day `day` (0 to 6) after the first run
    // date backs up: those of the day before it.
    static int dataMaskIndex(const QDate& firstRunDate, int day);
};
