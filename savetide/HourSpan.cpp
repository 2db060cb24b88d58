/*
 * Reduces an hour mask to its first and last set hours and places that span on a date.
 */
#include "HourSpan.h"

#include <QTime>

#include "DayMasks.h"

HourSpan::HourSpan(uint32_t mask) {
    for (int hour = 0; hour < kHoursPerDay; ++hour) {
        // Bits 8, 9 and 17 give start 8 and end 18.
        if ((mask >> hour) & 1u) {
            if (start_ < 0) {
                start_ = hour;
            }
            end_ = hour + 1;
        }
    }
}

void HourSpan::onDate(const QDate& date, QDateTime* from, QDateTime* to) const {
    if (isEmpty() || !date.isValid()) {
        *from = QDateTime();
        *to = QDateTime();
        return;
    }
    *from = QDateTime(date, QTime(start_, 0));
    *to = end_ == kHoursPerDay ? QDateTime(date.addDays(1), QTime(0, 0)) : QDateTime(date, QTime(end_, 0));
}
