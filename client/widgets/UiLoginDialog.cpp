/*
 * Asks for a user name and password and reports the outcome through loginDialogClose. In
 * kConfirmMode it checks the password of the user already logged in; with other modes it logs in
 * the user who was typed. The OK button and the Enter keys share on_okButton_clicked(), which
 * closes the dialog only on success.
 */
#include "widgets/UiLoginDialog.h"

#include "ui_UiLoginDialog.h"

#include <QKeyEvent>
#include <QMainWindow>

#include "core/PldLog.h"
#include "interface/shell/CurrentUser.h"
#include "interface/shell/UiGlobalHolder.h"
#include "widgets/LoginLevels.h"
#include "widgets/ShowMessageBox.h"

UiLoginDialog::UiLoginDialog(QWidget* parent, int mode)
    : QDialog(parent), form_(new Ui::UiLoginDialog), mode_(mode) {
    form_->setupUi(this);
    if (mode_ == kConfirmMode) {
        form_->userNameLineEdit->setReadOnly(true);
        form_->userNameLineEdit->setText(getCurrentUserName());
    }
    // The main window's class lives above this library; its slot is reached by name.
    QMainWindow* mainWindow = UiGlobalHolder::getInstance()->getMainWindow();
    if (mainWindow != nullptr) {
        // Connecting by name is checked at run time only: renaming vKeyboard() in the main window
        // would still compile, but the button would do nothing.
        connect(form_->keyboardButton, SIGNAL(clicked()), mainWindow, SLOT(vKeyboard()));
    }
}

UiLoginDialog::~UiLoginDialog() {
    writePldLog(kTraceLevel, __FILE__, __LINE__, "UiLoginDialog", "delete UiLoginDialog");
    delete form_;
}

QString UiLoginDialog::getUserName() const {
    return form_->userNameLineEdit->text();
}

void UiLoginDialog::focusPassword() {
    form_->passwordLineEdit->setFocus();
}

void UiLoginDialog::on_okButton_clicked() {
    const QString userName = form_->userNameLineEdit->text();
    const QString password = form_->passwordLineEdit->text();
    const int result =
        mode_ == kConfirmMode ? checkCurrentUserPassword(password) : loginCurrentUser(userName, password);
    // Zero means success. A failure leaves the dialog open with its fields as typed, for another
    // try.
    if (result != 0) {
        showMessageBox(tr("Warning"), tr("Invalid User ID/Password , please try again !!!"), MessageBoxWarning, this);
        return;
    }
    // In confirm mode userName is the read-only name set by the constructor, so the level is the
    // current user's.
    levelText_ = getCurrentUserLevel(userName) == kAdministratorLevel ? tr("Administrator") : tr("User");
    accept();
    emit loginDialogClose(mode_ == kConfirmMode ? LoginPasswordConfirmed : LoginLoggedIn);
}

void UiLoginDialog::on_cancelButton_clicked() {
    reject();
    emit loginDialogClose(LoginCancelled);
}

void UiLoginDialog::onDeviceDisconnected(quint64 /*device*/) {}

void UiLoginDialog::keyPressEvent(QKeyEvent* event) {
    // The dialog sits inside a panel, not a window of its own: no button of it is the default one.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter) {
        on_okButton_clicked();
        return;
    }
    // The start-up login cannot be left with Escape.
    if (mode_ != kConfirmMode && event->key() == Qt::Key_Escape) {
        // Dropped here because QDialog::keyPressEvent() would answer Escape with reject().
        return;
    }
    QDialog::keyPressEvent(event);
}

void UiLoginDialog::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        form_->retranslateUi(this);
    }
    QDialog::changeEvent(event);
}
