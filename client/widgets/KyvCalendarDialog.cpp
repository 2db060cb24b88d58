/*
 * Keeps a calendar and a bound date edit in step. Showing the dialog places it by the edit and
 * loads the edit's date; from then on selection changes, clicks, page turns and hiding all send
 * the calendar's date out as newDateSelected. One click can therefore send the same date several
 * times, which changes nothing in an edit that already holds it.
 */
#include "widgets/KyvCalendarDialog.h"

#include "interface/shell/UiGlobalHolder.h"
#include "setup/LanguageAndTimeZoneLists.h"
#include "ui_KyvCalendarDialog.h"

#include <QDateTimeEdit>
#include <QScreen>
#include <QShowEvent>

namespace {

const char* const kCalendarStyleSheet =
    "QWidget#qt_calendar_navigationbar{background-color: rgb(200, 200, 200);}"
    "QToolButton{padding: 4px;border-radius: 3px;border: 1px solid rgb(200, 200, 200);"
    "background-color: rgb(200, 200, 200);color: black;}"
    "QToolButton:hover{background-color: rgb(171, 227, 235);}"
    "QToolButton:pressed{background-color: rgb(208, 187, 251);}"
    "QToolButton:disabled{background-color: rgb(234, 234, 234);}"
    "QAbstractItemView{background-color: white;selection-background-color: rgb(208, 187, 251);"
    "selection-color: black;}"
    "QMenu{background-color: white;selection-background-color: rgb(208, 187, 251);selection-color: black;}";

} // namespace

KyvCalendarDialog::KyvCalendarDialog(QWidget* parent) : QDialog(parent), ui_(new Ui::KyvCalendarDialog) {
    ui_->setupUi(this);
    ui_->calendarWidget->setStyleSheet(QString::fromLatin1(kCalendarStyleSheet));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    applyLanguageLocale();
    // Cuts the tie to the parent given to the constructor, which therefore does not delete this
    // dialog: whoever creates it must. The flags are passed again because setParent sets them
    // anew.
    setParent(nullptr, windowFlags());
}

KyvCalendarDialog::~KyvCalendarDialog() {
    delete ui_;
}

void KyvCalendarDialog::applyLanguageLocale() {
    ui_->calendarWidget->setLocale(getLocaleFromLanguageName(UiGlobalHolder::getInstance()->getLanguage()));
}

// Each call adds a connection and removes none, so bind a dialog to one edit, once. The edit must
// not be null and must outlive later shows, as only a plain pointer is kept. Its limits are copied
// now; later changes to them are not followed.
void KyvCalendarDialog::setDateEdit(QDateTimeEdit* edit) {
    dateEdit_ = edit;
    // Limits first: a selection they clamp must not reach the edit.
    ui_->calendarWidget->setDateRange(edit->minimumDate(), edit->maximumDate());
    connect(this, &KyvCalendarDialog::newDateSelected, edit, &QDateTimeEdit::setDate);
}

void KyvCalendarDialog::on_calendarWidget_activated(QDate date) {
    emit newDateSelected(date);
}

void KyvCalendarDialog::on_calendarWidget_clicked(QDate date) {
    emit newDateSelected(date);
    hide();
}

void KyvCalendarDialog::on_calendarWidget_currentPageChanged(int /*year*/, int /*month*/) {
    // Sends the selected date, not the page's year and month, so turning pages alone does not
    // alter the edit.
    emit newDateSelected(ui_->calendarWidget->selectedDate());
}

void KyvCalendarDialog::on_calendarWidget_selectionChanged() {
    emit newDateSelected(ui_->calendarWidget->selectedDate());
}

void KyvCalendarDialog::hideEvent(QHideEvent* event) {
    QDialog::hideEvent(event);
    // Runs however the dialog is hidden, so closing it without a click also sends the selected
    // date.
    emit newDateSelected(ui_->calendarWidget->selectedDate());
}

void KyvCalendarDialog::showEvent(QShowEvent* event) {
    if (event->type() == QEvent::Show && dateEdit_ != nullptr) {
        placeUnderEdit();
        ui_->calendarWidget->setSelectedDate(dateEdit_->date());
    }
    QDialog::showEvent(event);
}

// Under the edit, kept inside the available part of the screen under it; above the edit when it does not
// fit below.
void KyvCalendarDialog::placeUnderEdit() {
    const bool rightToLeft = dateEdit_->layoutDirection() == Qt::RightToLeft;
    const QPoint corner = dateEdit_->mapToGlobal(rightToLeft ? dateEdit_->rect().bottomRight()
                                                              : dateEdit_->rect().bottomLeft());
    const QScreen* screen = dateEdit_->screen();
    const QRect available = screen != nullptr ? screen->availableGeometry() : QRect(corner, size());
    QPoint place = corner;
    if (rightToLeft) {
        place.rx() -= width();
    }
    // right() is the last pixel inside, hence the + 1. With a right() of 1919 and a width of 300,
    // an x of 1700 would end at 2000, beyond 1920, and becomes 1620.
    if (place.x() + width() > available.right() + 1) {
        place.setX(available.right() + 1 - width());
    }
    // Comes after the right-hand limit, so a dialog wider than the screen keeps its left edge
    // visible.
    place.setX(qMax(place.x(), available.left()));
    if (place.y() + height() > available.bottom() + 1) {
        place.setY(dateEdit_->mapToGlobal(QPoint(0, 0)).y() - height());
    }
    place.setY(qMax(place.y(), available.top()));
    // Still true when the edit itself lies below the available area, or when the dialog is taller
    // than that area; the bottom edge then takes precedence.
    if (place.y() + height() > available.bottom() + 1) {
        place.setY(available.bottom() + 1 - height());
    }
    move(place);
}

void KyvCalendarDialog::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        applyLanguageLocale();
    }
    QDialog::changeEvent(event);
}
