/*
 * Shows who is logged in and offers exit, compact mode and login. The exit and login slots go
 * through openLoginPanel(), which puts a login dialog into a framed panel; its loginDialogClose
 * signal comes back to loginDialogClosed(), which acts on the result and drops the panel.
 * setupUi() connects the on_..._clicked slots by object name, so slot and button names must match.
 * panel_ and loginDialog_ are set and cleared together.
 */
#include "widgets/UiPowerDialog.h"

#include "ui_UiPowerDialog.h"

#include <QElapsedTimer>

#include "core/PldLog.h"
#include "interface/shell/CurrentUser.h"
#include "interface/shell/UserRightType.h"
#include "widgets/LoginLevels.h"
#include "widgets/UiBaseWidget.h"

namespace {

constexpr int kLogInMode = 0;

} // namespace

UiPowerDialog::UiPowerDialog(QWidget* parent) : QDialog(parent), form_(new Ui::UiPowerDialog) {
    form_->setupUi(this);
    connect(form_->cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    showUser();
    // Logging in as another user is not offered here.
    form_->loginButton->setEnabled(false);
}

UiPowerDialog::~UiPowerDialog() {
    // deleteLoginPanel() clears panel_ when it schedules a deletion, so this cannot delete such a
    // panel a second time.
    delete panel_;
    writePldLog(kTraceLevel, __FILE__, __LINE__, "UiPowerDialog", "delete PowerDialog");
    delete form_;
}

// A level other than kAdministratorLevel shows as User.
void UiPowerDialog::showUser() {
    form_->userLineEdit->setText(getCurrentUserName());
    form_->levelLineEdit->setText(getCurrentUserLevel(QString()) == kAdministratorLevel ? tr("Administrator")
                                                                                       : tr("User"));
}

// The right is checked before the password is asked for; without it the click does nothing.
// loginDialog_ is set once openLoginPanel() returns.
void UiPowerDialog::on_exitButton_clicked() {
    if (!isCurrentUserAuthorized(RightExit)) {
        return;
    }
    openLoginPanel(kConfirmMode);
    loginDialog_->activateWindow();
    loginDialog_->focusPassword();
}

void UiPowerDialog::on_loginButton_clicked() {
    openLoginPanel(kLogInMode);
}

// A panel still open from an earlier click goes first: one at a time.
void UiPowerDialog::openLoginPanel(int mode) {
    deleteLoginPanel();
    panel_ = new UiBaseWidget(this, QStringLiteral("  %1").arg(tr("Authorization")), 0, false, 0);
    loginDialog_ = new UiLoginDialog(this, mode);
    connect(loginDialog_, &UiLoginDialog::loginDialogClose, this, &UiPowerDialog::loginDialogClosed);
    panel_->setWindowModality(Qt::WindowModal);
    panel_->setContentWidget(loginDialog_);
    panel_->floattingWindow();
    panel_->setResizable(false);
    panel_->show();
}

void UiPowerDialog::on_compactMode_clicked() {
    emit startCompactMode();
    reject();
}

// The state is kept because retranslateUi() resets the button's text on a language change, and
// changeEvent() then calls this again.
void UiPowerDialog::startToShow(int advanced) {
    advanced_ = advanced != 0;
    form_->compactMode->setText(advanced_ ? tr("Advanced") : tr("Compact"));
}

void UiPowerDialog::loginDialogClosed(LOGINMODE mode) {
    switch (mode) {
    case LoginLoggedIn: {
        if (loginDialog_ == nullptr) {
            break;
        }
        QElapsedTimer elapsed;
        elapsed.start();
        // Hidden first, so that the panel is off the screen while the receivers of
        // loginWithDifferentUser run.
        panel_->hide();
        writePldLog(kTraceLevel, __FILE__, __LINE__, "UiPowerDialog", "loginDialogClosed 0");
        form_->userLineEdit->setText(loginDialog_->getUserName());
        form_->levelLineEdit->setText(loginDialog_->getLevelText());
        setCurrentUser(loginDialog_->getUserName());
        emit loginWithDifferentUser();
        writePldLog(kTraceLevel, __FILE__, __LINE__, "UiPowerDialog", "loginDialogClosed 1, time elapsed:%lld",
                    static_cast<long long>(elapsed.elapsed()));
        break;
    }
    case LoginCancelled:
        writePldLog(kTraceLevel, __FILE__, __LINE__, "UiPowerDialog", "Login_Cancel");
        break;
    case LoginPasswordConfirmed:
        // Disabled before the signal, so that no other choice can be clicked while the exit is
        // handled.
        for (QPushButton* button : {form_->cancelButton, form_->compactMode, form_->loginButton, form_->exitButton}) {
            button->setEnabled(false);
        }
        emit exitApplication();
        break;
    }
    // Comes last, since the login case still reads the name and level from loginDialog_.
    deleteLoginPanel();
}

// The signal that brought us here came from the login dialog inside the panel: delete both later.
void UiPowerDialog::deleteLoginPanel() {
    if (panel_ != nullptr) {
        panel_->deleteLater();
    }
    panel_ = nullptr;
    loginDialog_ = nullptr;
}

void UiPowerDialog::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        form_->retranslateUi(this);
        startToShow(advanced_ ? 1 : 0);
    }
    QDialog::changeEvent(event);
}
