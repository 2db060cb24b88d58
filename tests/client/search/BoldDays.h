#pragma once

#include <QDate>
#include <QFont>
#include <QTextCharFormat>

#include <vector>

#include "search/UiCalendarWidget.h"

namespace searchtest {

// The days of a month that the calendar draws bold: the days with recordings.
inline std::vector<int> boldDays(const UiCalendarWidget& calendar, int year, int month) {
    std::vector<int> days;
    for (QDate date(year, month, 1); date.month() == month; date = date.addDays(1)) {
        if (calendar.dateTextFormat(date).fontWeight() == QFont::Bold) {
            days.push_back(date.day());
        }
    }
    return days;
}

} // namespace searchtest
