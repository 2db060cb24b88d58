/*
 * Gives the export dialog tests a click that lands on a check box's indicator and a conversion of
 * recorder seconds into local date-times.
 */
#include "DialogSteps.h"

#include <QAbstractButton>
#include <QTest>

namespace exporttest {

void clickNearLeft(QAbstractButton* button) {
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(6, button->height() / 2));
}

QDateTime wallClockAt(uint32_t seconds) {
    // Reading the seconds as UTC yields the recorder's digits; rebuilding from date and time alone
    // drops the UTC mark. For example, 3600 becomes 01:00 local time on 1 January 1970, whatever
    // the zone.
    const QDateTime digits = QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC);
    return QDateTime(digits.date(), digits.time());
}

} // namespace exporttest
