#pragma once

#include <QDateTime>

#include "QuorSDK.h"

class QDateEdit;
class QTimeEdit;

// The start and end edits of a search panel's time span: calendars on both dates, typing taken in all four,
// and a span from this time yesterday to now.
namespace SearchSpanEdits {
void initialise(QDateEdit* dateStart, QDateEdit* dateEnd, QTimeEdit* timeStart, QTimeEdit* timeEnd);

// The end date may not be stepped below a new start date; an end already before it stays as the operator
// left it (a search then refuses the span), never moved behind the operator's back.
void followStartDate(QDateEdit* dateEnd, const QDate& start);

// The date edit's day at the time edit's time.
QDateTime joined(const QDateEdit* date, const QTimeEdit* time);

// The error code that refuses a search: no server chosen (2000192) or a start not before the end (2000109);
// 0 when the search may go.
int refusal(int serverIndex, const QDateTime& start, const QDateTime& end);

// A workstation date and time as the recorders count: its digits read as UTC, in seconds.
KyvTime recorderTime(const QDateTime& local);
}
