/*
 * Edits one local user's name, password and description, and hands them out as a record. Showing
 * the dialog copies the list entry into the edits; from then on each change to either password
 * edit runs showConfirmation, which enables OK only while the two agree. accept then checks the
 * name and the password length before it closes the dialog. Nothing is written to the list here:
 * the caller fetches the result with getUserRecord.
 */
#include "setup/system/UiRemoteUserSettingForm.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QEvent>
#include <QLineEdit>

#include "core/FixedTextField.h"
#include "interface/setup/system/LocalUserList.h"
#include "interface/shell/UiGlobalHolder.h"
#include "setup/MainWindowCentring.h"
#include "setup/ReattachSoftKeyboard.h"
#include "setup/StyleSheetPasswordCharacter.h"
#include "ui_UiRemoteUserSettingForm.h"
#include "widgets/DialogButtonIds.h"
#include "widgets/ShowMessageBox.h"

namespace {

constexpr int kEmptyNameOrBadPasswordCode = 2000011;

QString confirmationStyleSheet(const char* colour) {
    return QStringLiteral("QLabel\n{\n color: %1;\n}\n").arg(QLatin1String(colour));
}

} // namespace

UiRemoteUserSettingForm::UiRemoteUserSettingForm(QWidget* parent, int userIndex)
    : UiSetupBaseDialog(parent, tr("User Management")), form_(new Ui::UiRemoteUserSettingForm),
      userIndex_(userIndex) {
    setSoftKeyboardButtonHidden(false);
    form_->setupUi(contentWidget);
    takeStyleSheetPasswordCharacter(form_->passwrodLineEdit);
    takeStyleSheetPasswordCharacter(form_->confirmPasswordLineEdit);
    // setupUi ran on contentWidget, so Qt's connection by name looks for slots there and not in
    // this dialog; these two links have to be made by hand.
    connect(form_->passwrodLineEdit, &QLineEdit::textChanged, this,
            &UiRemoteUserSettingForm::on_passwrodLineEdit_textChanged);
    connect(form_->confirmPasswordLineEdit, &QLineEdit::textChanged, this,
            &UiRemoteUserSettingForm::on_confirmPasswordLineEdit_textChanged);
}

UiRemoteUserSettingForm::~UiRemoteUserSettingForm() {
    delete form_;
}

void UiRemoteUserSettingForm::getUserRecord(LocalUserRecord& record) const {
    // Fields not written below end up empty instead of keeping what the caller's record held.
    record = LocalUserRecord{};
    FixedTextField::write(record.userName, form_->userNameLineEdit->text());
    FixedTextField::write(record.password, form_->passwrodLineEdit->text());
    FixedTextField::write(record.description, form_->descriptionLineEdit->text());
}

// Clearing an empty confirmation changes no text and so signals nothing: the check runs here as well.
void UiRemoteUserSettingForm::on_passwrodLineEdit_textChanged(const QString& /*text*/) {
    // Every password change demands a new confirmation. Typing "ab" leaves the confirmation empty,
    // which differs and disables OK until "ab" is repeated.
    form_->confirmPasswordLineEdit->clear();
    showConfirmation();
}

void UiRemoteUserSettingForm::on_confirmPasswordLineEdit_textChanged(const QString& /*text*/) {
    showConfirmation();
}

void UiRemoteUserSettingForm::showConfirmation() {
    const bool matching = form_->confirmPasswordLineEdit->text() == form_->passwrodLineEdit->text();
    form_->passwdconfirm->setText(matching ? QString() : tr("Passwd Error!!"));
    form_->passwdconfirm->setStyleSheet(confirmationStyleSheet(matching ? "rgb(0,0,0)" : "rgb(255,0,0)"));
    buttonGroup->button(kOkId)->setEnabled(matching);
}

void UiRemoteUserSettingForm::accept() {
    if (isAcceptable()) {
        done(QDialog::Accepted);
        return;
    }
    showMessageBox(tr("Warning"), UiGlobalHolder::getInstance()->getErrorText(kEmptyNameOrBadPasswordCode),
                   MessageBoxWarning, nullptr);
}

// A longer password's enciphered text would not fit the file's field.
bool UiRemoteUserSettingForm::isAcceptable() const {
    // The limit counts UTF-8 bytes, not characters: "é" takes two of them.
    return !form_->userNameLineEdit->text().toUtf8().isEmpty() &&
           form_->passwrodLineEdit->text().toUtf8().size() <= LocalUserList::kLongestPasswordBytes;
}

void UiRemoteUserSettingForm::showEvent(QShowEvent* event) {
    UiSetupBaseDialog::showEvent(event);
    MainWindowCentring::centreOnMainWindow(this);
    reattachSoftKeyboard();
    fillFromList();
}

void UiRemoteUserSettingForm::fillFromList() {
    LocalUserRecord record{};
    // An index the list does not hold leaves the edits as they are.
    if (!UiGlobalHolder::getInstance()->getLocalUserList()->getUser(userIndex_, record)) {
        return;
    }
    form_->userNameLineEdit->setText(FixedTextField::read(record.userName));
    form_->descriptionLineEdit->setText(FixedTextField::read(record.description));
    const QString password = FixedTextField::read(record.password);
    // The password goes in first, since its change clears the confirmation; in the reverse order
    // the confirmation would be lost and OK disabled.
    form_->passwrodLineEdit->setText(password);
    form_->confirmPasswordLineEdit->setText(password);
}

void UiRemoteUserSettingForm::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        form_->retranslateUi(contentWidget);
    }
    UiSetupBaseDialog::changeEvent(event);
}
