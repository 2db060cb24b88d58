/*
 * Shows a month calendar with the days that have recordings in bold. A page change runs
 * updateDate, which zeroes the shared day flags, has the source fill them and turns them into font
 * weights; showChannel does the same for the month on screen. After clearRecordDays, paging no
 * longer asks the source until showChannel is called.
 */
#include "search/UiCalendarWidget.h"

#include <QDate>
#include <QEvent>
#include <QTextCharFormat>

#include "core/IfGlobalObjects.h"
#include "setup/LanguageAndTimeZoneLists.h"

namespace {

constexpr int kDaysInLongestMonth = 31;
constexpr uint8_t kRecordedDay = 1;

const char* const kSearchCalendarStyleSheet =
    "QWidget#qt_calendar_navigationbar{background-color: rgb(200, 200, 200);}"
    "QToolButton{padding: 4px;border-radius: 3px;border: 1px solid rgb(200, 200, 200);"
    "background-color: rgb(200, 200, 200);color: black;}"
    "QToolButton:hover{background-color: rgb(171, 227, 235);}"
    "QToolButton:pressed{background-color: rgb(208, 187, 251);}"
    "QToolButton:disabled{background-color: rgb(234, 234, 234);}"
    "QAbstractItemView{font: 12px;background-color: white;selection-background-color: rgb(208, 187, 251);"
    "selection-color: black;}"
    "QMenu{background-color: white;selection-background-color: rgb(208, 187, 251);selection-color: black;}";

} // namespace

UiCalendarWidget::UiCalendarWidget(QWidget* parent) : QCalendarWidget(parent) {
    applyLanguageLocale();
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setStyleSheet(QString::fromLatin1(kSearchCalendarStyleSheet));
    setGridVisible(true);
    setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    connect(this, &QCalendarWidget::currentPageChanged, this, &UiCalendarWidget::updateDate);
}

void UiCalendarWidget::setDevice(RecordDaySource* source, bool instantPlayback, bool remark, int channel) {
    if (source == nullptr) {
        return;
    }
    // The source has to be bound first, because showChannel queries it at once.
    daySource_.setSource(source, instantPlayback);
    if (remark) {
        showChannel(channel);
    }
}

void UiCalendarWidget::showChannel(int channel) {
    const int year = yearShown();
    const int month = monthShown();
    channel_ = channel;
    marksOff_ = false;
    dayFlags_.fill(0);
    if (daySource_.getRecordDays(year, month, dayFlags_.data(), channel_)) {
        applyDayWeights(year, month);
    }
}

void UiCalendarWidget::clearRecordDays() {
    marksOff_ = true;
    dayFlags_.fill(0);
    applyDayWeights(yearShown(), monthShown());
}

void UiCalendarWidget::updateDate(int year, int month) {
    dayFlags_.fill(0);
    // With marks off the source is not asked and the zeroed flags go straight on, so the new month
    // is drawn all normal.
    if (!marksOff_ && !daySource_.getRecordDays(year, month, dayFlags_.data(), channel_)) {
        return;
    }
    applyDayWeights(year, month);
}

void UiCalendarWidget::changeEvent(QEvent* event) {
    // Runs on each change event, not just a language change. A new locale raises another change
    // event, but setting the same locale again does nothing, so this ends.
    applyLanguageLocale();
    QCalendarWidget::changeEvent(event);
}

void UiCalendarWidget::applyLanguageLocale() {
    setLocale(getLocaleFromLanguageName(IfGlobalObjects::getInstance()->getLanguage()));
}

void UiCalendarWidget::applyDayWeights(int year, int month) {
    for (int day = 1; day <= kDaysInLongestMonth; ++day) {
        const QDate date(year, month, day);
        // In April, day 31 gives an invalid date and is passed over.
        if (!date.isValid()) {
            continue;
        }
        // Starting from the date's present format keeps its other attributes. Day 1 reads flag 0,
        // day 31 flag 30.
        QTextCharFormat format = dateTextFormat(date);
        format.setFontWeight(dayFlags_[day - 1] == kRecordedDay ? QFont::Bold : QFont::Normal);
        setDateTextFormat(date, format);
    }
}
