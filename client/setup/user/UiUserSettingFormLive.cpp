/*
 * Reacts to typing, mouse clicks and window events while an account is being edited, without
 * sending anything to the recorder. The text slots correct or judge a field as it changes. The two
 * calendar dialogs work as a pair: toggleCalendar opens one and closes the other, while
 * eventFilter and hideEvent close them once the user turns elsewhere. setupCalendars deals with
 * different objects, the popups built into the date edits.
 */
#include <QCalendarWidget>
#include <QCursor>
#include <QFrame>
#include <QMouseEvent>

#include "setup/LanguageAndTimeZoneLists.h"
#include "interface/shell/UiGlobalHolder.h"
#include "setup/SetupAreaOwner.h"
#include "setup/user/LineEditWidening.h"
#include "setup/user/UiUserSettingForm.h"
#include "ui_UiUserSettingForm.h"
#include "widgets/KyvCalendarDialog.h"

namespace {

const char* const kUserLiveLabelStyle = "QLabel\n{\n color: %s;\n}\n";
constexpr int kUserLiveAreaMargin = 96;
constexpr int kUserLiveNameSlack = 10;

} // namespace

void UiUserSettingForm::on_confirmPasswordLineEdit_textChanged(const QString&) {
    showPasswordCheck();
}

void UiUserSettingForm::on_confirmPasswordLineEdit_editingFinished() {
    showPasswordCheck();
}

// Uses the prefix comparison, so no error shows while the confirmation is still being typed
// correctly; checkInput makes the full comparison on Apply.
void UiUserSettingForm::showPasswordCheck() {
    if (form_->confirmPasswordLineEdit->text().isEmpty() || passwordsMatch(true)) {
        form_->passwdconfirm->setText(QString());
        form_->passwdconfirm->setStyleSheet(QString::asprintf(kUserLiveLabelStyle, "rgb(0,0,0)"));
        return;
    }
    form_->passwdconfirm->setText(tr("Password Error !!"));
    form_->passwdconfirm->setStyleSheet(QString::asprintf(kUserLiveLabelStyle, "rgb(255,0,0)"));
}

// With the validator, the minutes are whole numbers from 1 up.
void UiUserSettingForm::on_remoteAccessTimeLineEdit_textChanged(const QString& text) {
    if (text.isEmpty() || !(text.startsWith(QLatin1Char('0')) || text.startsWith(QLatin1Char('+')) ||
                            text.startsWith(QLatin1Char('-')))) {
        return;
    }
    QLineEdit* edit = form_->remoteAccessTimeLineEdit;
    // Read before setText, which moves the cursor to the end.
    const int cursor = edit->cursorPosition();
    // setText emits textChanged again, so the slot strips one character per call: "007" becomes
    // "07", then "7".
    edit->setText(text.mid(1));
    edit->setCursorPosition(text.size() == 1 ? 0 : std::max(cursor - 1, 0));
}

void UiUserSettingForm::on_userNameLineEdit_textChanged(const QString& text) {
    const SetupAreaOwner* area = SetupAreaOwner::ofMainWindow();
    const QFrame* frame = area != nullptr ? area->getSetupBaseFrame() : nullptr;
    // The field grows only if the frame is at least 96 wider than the form: a form 800 wide needs
    // a frame of 896.
    if (frame == nullptr || frame->width() < width() + kUserLiveAreaMargin) {
        return;
    }
    LineEditWidening::widenToText(form_->userNameLineEdit, text, kUserLiveNameSlack);
}

void UiUserSettingForm::oncalanderPushButtonclicked() {
    toggleCalendar(activationCalendar_.get(), expiryCalendar_.get());
}

void UiUserSettingForm::oncalanderPushButton2_clicked() {
    toggleCalendar(expiryCalendar_.get(), activationCalendar_.get());
}

void UiUserSettingForm::toggleCalendar(KyvCalendarDialog* shown, KyvCalendarDialog* other) {
    // Closing comes first and does not depend on the check box, so an open calendar can be closed
    // even after the valid period is switched off.
    if (shown->isVisible()) {
        shown->hide();
    } else if (form_->enalbeTimeSpanCheckBox->isChecked()) {
        shown->show();
        other->hide();
    }
}

void UiUserSettingForm::hideCalendarsAwayFrom(const QPoint& globalPosition) {
    const QList<QPair<KyvCalendarDialog*, QWidget*>> pairs = {{activationCalendar_.get(), form_->activationDateEdit},
                                                              {expiryCalendar_.get(), form_->expioryDateEdit}};
    for (const auto& [calendar, edit] : pairs) {
        // The position is mapped into the edit's own coordinates: for an edit at (100, 200) sized
        // 120 by 30, a click at (150, 210) becomes (50, 10) and keeps the calendar open, while
        // (300, 210) closes it.
        if (calendar->isVisible() && !edit->rect().contains(edit->mapFromGlobal(globalPosition))) {
            calendar->hide();
        }
    }
}

bool UiUserSettingForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == this) {
        switch (event->type()) {
        case QEvent::WindowActivate:
            // An activation event carries no position, so the current cursor position stands in
            // for it.
            hideCalendarsAwayFrom(QCursor::pos());
            break;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
            hideCalendarsAwayFrom(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
            break;
        default:
            break;
        }
    }
    return UiFormObject::eventFilter(watched, event);
}

void UiUserSettingForm::hideEvent(QHideEvent* event) {
    // Both calendars must exist before the form is first hidden, as neither pointer is tested.
    activationCalendar_->hide();
    expiryCalendar_->hide();
    UiFormObject::hideEvent(event);
}

void UiUserSettingForm::setupCalendars() {
    const QLocale locale = getLocaleFromLanguageName(UiGlobalHolder::getInstance()->getLanguage());
    for (QDateEdit* edit : {form_->activationDateEdit, form_->expioryDateEdit}) {
        // calendarWidget gives null for an edit without a calendar popup.
        if (QCalendarWidget* popup = edit->calendarWidget(); popup != nullptr) {
            popup->setLocale(locale);
            // The edit's own style comes last, so it wins over the grey background where both set
            // the same property with equal weight.
            popup->setStyleSheet(QStringLiteral("QWidget { background-color: rgb(200, 200, 200); }") +
                                 edit->styleSheet());
        }
    }
}
