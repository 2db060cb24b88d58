/*
 * Finds the dates and mask indexes of the weekly view, counting the current hour as still ahead.
 */
#include "WeeklyRunDays.h"

#include "DayMasks.h"

QDate WeeklyRunDays::firstRunDate(uint32_t runMask, const QDateTime& now) {
    const QDate today = now.date();
    for (int hour = now.time().hour(); hour < kHoursPerDay; ++hour) {
        if ((runMask >> hour & 1u) != 0) {
            return today;
        }
    }
    return today.addDays(1);
}

// Day 0 of a Monday first run date gives 7, Sunday.
int WeeklyRunDays::dataMaskIndex(const QDate& firstRunDate, int day) {
    return firstRunDate.addDays(day - 1).dayOfWeek();
}
