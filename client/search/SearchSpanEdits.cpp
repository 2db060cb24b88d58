#include "search/SearchSpanEdits.h"

#include <QDateEdit>
#include <QDateTime>
#include <QTimeEdit>

#include "search/UiCalendarWidget.h"

namespace SearchSpanEdits {

void initialise(QDateEdit* dateStart, QDateEdit* dateEnd, QTimeEdit* timeStart, QTimeEdit* timeEnd) {
    dateStart->setCalendarWidget(new UiCalendarWidget(dateStart));
    dateEnd->setCalendarWidget(new UiCalendarWidget(dateEnd));
    const QDateTime now = QDateTime::currentDateTime();
    dateStart->setDate(now.date().addDays(-1));
    dateEnd->setDate(now.date());
    timeStart->setTime(now.time());
    timeEnd->setTime(now.time());
}

}  // namespace SearchSpanEdits
