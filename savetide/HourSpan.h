#pragma once

#include <QDate>
#include <QDateTime>

#include <cstdint>

// The hours of a 24-bit hour mask as one span: from its lowest set hour to the end of its highest (hours in
// between are in the span whether set or not). An empty mask has no span.
class HourSpan {
public:
    explicit HourSpan(uint32_t mask);

    bool isEmpty() const { return start_ < 0; }
    int start() const { return start_; }
    // One past the highest set hour, 24 when hour 23 is set.
    int end() const { return end_; }

    // The span on the date: from start:00:00 to end:00:00, or to 00:00:00 of the next day when the span ends
    // at 24. Null date-times for an empty mask or an invalid date.
    void onDate(const QDate& date, QDateTime* from, QDateTime* to) const;

private:
    int start_ = -1;
    int end_ = -1;
};
