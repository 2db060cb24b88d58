#include "main/UiMainWindow.h"

#include <QApplication>
#include <QGuiApplication>
#include <QRect>
#include <QScreen>

#include <optional>

#include "interface/setup/user/CmsUserStore.h"
#include "interface/shell/CurrentUser.h"
#include "interface/shell/UiGlobalHolder.h"
#include "interface/shell/UserRightType.h"
#include "main/MainWindowConstants.h"
#include "setup/UiBaseDialog.h"
#include "widgets/ShowMessageBox.h"
#include "widgets/UiBaseWidget.h"
#include "widgets/UiKeyboard.h"
#include "widgets/UiLoginDialog.h"

namespace {

constexpr int kLogInMode = 0;
constexpr int kLeftPanelShown = 0;

QRect monitorScreen(int monitor) {
    const QList<QScreen*> screens = QGuiApplication::screens();
    return (monitor >= 0 && monitor < screens.size() ? screens.at(monitor) : QGuiApplication::primaryScreen())
        ->geometry();
}

// The dialog's minimum size in the middle of the screen, as the dialog shows: polished.
void centreByMinimumSize(QWidget& dialog, const QRect& screen) {
    dialog.ensurePolished();
    const QSize hint = dialog.minimumSizeHint();
    dialog.move(screen.left() + (screen.width() - hint.width()) / 2,
                screen.top() + (screen.height() - hint.height()) / 2);
}

// Runs the "Authorization" panel modally on the monitor's screen: the user name entered, nothing when the
// operator cancelled.
std::optional<QString> askForUser(MainWindow& window, int monitor) {
    auto* panel = new UiBaseWidget(&window, QStringLiteral("  %1").arg(MainWindow::tr("Authorization")), 0, false, 0);
    auto* loginDialog = new UiLoginDialog(panel, kLogInMode);
    panel->setContentWidget(loginDialog);
    std::optional<QString> user;
    {
        UiBaseDialog dialog(panel);
        dialog.setWindowFlags(dialog.windowFlags() | Qt::WindowStaysOnTopHint);
        centreByMinimumSize(dialog, monitorScreen(monitor));
        QObject::connect(&window, &MainWindow::deviceDisconnectedSignal, loginDialog,
                         &UiLoginDialog::onDeviceDisconnected);
        QObject::connect(loginDialog, &QDialog::accepted, &dialog, &QDialog::accept);
        QObject::connect(loginDialog, &QDialog::rejected, &dialog, &QDialog::reject);
        // Another program's close (command 2 or 1005) ends the program from the panel as after a login.
        QObject::connect(&window, &MainWindow::closeProcessBegun, &dialog, &QDialog::reject);
        if (dialog.exec() == QDialog::Accepted) {
            user = loginDialog->getUserName();
        }
        dialog.close();
        // The panel sits in the dialog's layout; deleting it takes it out before the dialog goes.
        delete panel;
    }
    return user;
}

} // namespace

bool MainWindow::login(bool silent) {
    // The other monitors' instances take their user from the command line or from the first instance.
    if (monitorIndex_ != 0) {
        return true;
    }
    if (silent) {
        setCurrentUser(CmsUserStore().getLoginUserName());
        return true;
    }
    // A close that came before the panel (during the start-up's warning, say) ends the program without it.
    if (closing_) {
        return false;
    }
    const std::optional<QString> user = askForUser(*this, monitorIndex_);
    // The keyboard opened for the login's fields has nothing left to type into.
    if (keyboard_ != nullptr && keyboard_->isVisible()) {
        keyboard_->show(nullptr, false);
    }
    if (!user) {
        QApplication::closeAllWindows();
        begeinCloseProcess();
        return false;
    }
    setCurrentUser(*user);
    loginWithDifferentUser();
    QString command = QStringLiteral("LoginUser=") + *user;
    sendCmdToIPC(kToOtherPrograms, kLoginUserCommand, command);
    return true;
}

void MainWindow::loginWithDifferentUser() {
    if (currentMode_ != kPlaybackMode || isCurrentUserAuthorized(RightPlayback)) {
        return;
    }
    showMessageBox(tr("Warning"), tr("Sorry !!! You are not authorized to perform this function !!"),
                   MessageBoxWarning, this);
    if (leftPanelState_ == kLeftPanelCollapsed) {
        leftPanelState_ = kLeftPanelShown;
    }
    on_btnPreview_clicked();
}

void MainWindow::sendCmdToIPC(int routing, int command, QString& text) {
    UiGlobalHolder::getInstance()->sendToLocalChannel(routing, command, text);
}

void MainWindow::sendCmdToIPC(int routing, int command) {
    QString empty;
    sendCmdToIPC(routing, command, empty);
}
