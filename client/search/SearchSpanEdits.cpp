/*
 * Prepares the four edits of a time span, then turns what they hold into a checked span and into
 * recorder time. A panel joins each date with its time, lets the refusal check judge the pair, and
 * converts the two only when that returns 0.
 */
#include "search/SearchSpanEdits.h"

#include <QDateEdit>
#include <QDateTime>
#include <QTimeEdit>

#include <algorithm>

#include "interface/preview_playback/timeline/WallClockSeconds.h"
#include "search/UiCalendarWidget.h"
#include "widgets/DateTimeTyping.h"

namespace SearchSpanEdits {

void initialise(QDateEdit* dateStart, QDateEdit* dateEnd, QTimeEdit* timeStart, QTimeEdit* timeEnd) {
    dateStart->setCalendarWidget(new UiCalendarWidget(dateStart));
    dateEnd->setCalendarWidget(new UiCalendarWidget(dateEnd));
    const QDateTime now = QDateTime::currentDateTime();
    // The end first: the start's change then limits the end from there, as it does for the operator.
    dateEnd->setDate(now.date());
    dateStart->setDate(now.date().addDays(-1));
    timeStart->setTime(now.time());
    timeEnd->setTime(now.time());
    for (QDateTimeEdit* edit :
         {static_cast<QDateTimeEdit*>(dateStart), static_cast<QDateTimeEdit*>(dateEnd),
          static_cast<QDateTimeEdit*>(timeStart), static_cast<QDateTimeEdit*>(timeEnd)}) {
        DateTimeTyping::install(edit);
    }
}

void followStartDate(QDateEdit* dateEnd, const QDate& start) {
    // Qt raises a date that lies below a new minimum, so the minimum is the earlier of the two:
    // with the end on the 8th, a start on the 10th gives the 8th and a start on the 5th gives the
    // 5th.
    dateEnd->setMinimumDate(std::min(start, dateEnd->date()));
}

QDateTime joined(const QDateEdit* date, const QTimeEdit* time) {
    return QDateTime(date->date(), time->time());
}

int refusal(int serverIndex, const QDateTime& start, const QDateTime& end) {
    constexpr int kCodeNoServer = 2000192;
    constexpr int kCodeBeginNotBeforeEnd = 2000109;
    // The missing server is reported first, even if the span is wrong too. Equal start and end
    // times are refused as well.
    if (serverIndex < 0)
        return kCodeNoServer;
    return start < end ? 0 : kCodeBeginNotBeforeEnd;
}

KyvTime recorderTime(const QDateTime& local) {
    return KyvTime{KYV_TIME_LINUX, static_cast<uint32_t>(WallClockSeconds::fromLocal(local)), 0};
}

} // namespace SearchSpanEdits
