#pragma once

class QDateEdit;
class QTimeEdit;

// The start and end edits of a search panel's time span: calendars on both dates, and a span from this
// time yesterday to now.
namespace SearchSpanEdits {
void initialise(QDateEdit* dateStart, QDateEdit* dateEnd, QTimeEdit* timeStart, QTimeEdit* timeEnd);
}
