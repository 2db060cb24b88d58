/*
 * Lets the user pick a date and time and emits the pair when the button is clicked. The calendar
 * widget and time edit hold the selection themselves, so it is read from them on demand.
 */
#include "preview_playback/UiBarCalendar.h"

#include "search/UiCalendarWidget.h"
#include "ui_UiBarCalendar.h"
#include "widgets/DateTimeTyping.h"

#include <QEvent>
#include <QTextCharFormat>

namespace {

constexpr int kMaxDaysInMonth = 31;
constexpr char kRecorded = 1;
const char* const kHourOnlyFormat = "hh:00:00";

} // namespace

UiBarCalendar::UiBarCalendar(QDateTime start, QWidget* parent, bool hourOnly)
    : QFrame(parent), ui_(new Ui::UiBarCalendar) {
    ui_->setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose);
    ui_->calendarWidget->setSelectedDate(start.date());
    ui_->timeEdit->setTime(start.time());
    DateTimeTyping::install(ui_->timeEdit);
    if (hourOnly) {
        // The zeros in this format are literal text, which leaves the hour as the one editable
        // section.
        ui_->timeEdit->setDisplayFormat(QString::fromLatin1(kHourOnlyFormat));
    }
}

UiBarCalendar::~UiBarCalendar() {
    delete ui_;
}

QDateTime UiBarCalendar::selectedDateTime() const {
    return QDateTime(ui_->calendarWidget->selectedDate(), ui_->timeEdit->time());
}

void UiBarCalendar::setRecordDaySource(RecordDaySource* source, int mode) {
    if (source == nullptr) {
        return;
    }
    // Modes other than kLivePlaybackMode are passed on as false.
    ui_->calendarWidget->setDevice(source, mode == kLivePlaybackMode, true, IfCalendarWidget::kAllChannels);
}

void UiBarCalendar::chageDayState(int year, int month, char* days) {
    for (int day = 1; day <= kMaxDaysInMonth; ++day) {
        const QDate date(year, month, day);
        // `days` must hold 31 bytes even for a short month, since the flag is read before the date
        // is checked. Dates such as 30 February are skipped.
        if (days[day - 1] != kRecorded || !date.isValid()) {
            continue;
        }
        // Starting from the date's present format keeps its other attributes.
        QTextCharFormat format = ui_->calendarWidget->dateTextFormat(date);
        format.setFontWeight(QFont::Bold);
        ui_->calendarWidget->setDateTextFormat(date, format);
    }
}

void UiBarCalendar::on_btnSet_clicked() {
    emit setCurrentDateTime(selectedDateTime());
}

void UiBarCalendar::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        ui_->btnSet->setText(tr("OK"));
    }
    QFrame::changeEvent(event);
}
