// The setup tool bar's "User Management" as a program of its own on a real X display, for the end-to-end
// check: over a main window, with the holder's local user list holding two users, the dialog for entry 1
// gets the user "patrol" ("night shift", password "s3cret") typed in. Prints "x y width height" of the main
// window and then of the dialog on one line, and presses OK once its standard input ends; the list is then
// saved in the data folder the caller chose.
#include "EndConnectionManager.h"
#include "SetupDialogKeys.h"
#include "WindowPlaces.h"
#include "core/FixedTextField.h"
#include "interface/setup/system/LocalUserList.h"
#include "interface/shell/UiGlobalHolder.h"
#include "main/SetupToolBar.h"
#include "setup/system/UiRemoteUserSettingForm.h"
#include "widgets/DialogButtonIds.h"

#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QSocketNotifier>
#include <QTimer>

#include <unistd.h>

namespace {

LocalUserRecord storedUser(const char* name, const char* password) {
    LocalUserRecord record{};
    FixedTextField::write(record.userName, QString::fromLatin1(name));
    FixedTextField::write(record.password, QString::fromLatin1(password));
    return record;
}

void typeInto(UiRemoteUserSettingForm& dialog, const char* field, const QString& text) {
    setuptest::retypeByKeys(dialog.findChild<QLineEdit*>(QString::fromLatin1(field)), text);
}

void typePatrol(UiRemoteUserSettingForm& dialog) {
    typeInto(dialog, "userNameLineEdit", QStringLiteral("patrol"));
    typeInto(dialog, "descriptionLineEdit", QStringLiteral("night shift"));
    typeInto(dialog, "passwrodLineEdit", QStringLiteral("s3cret"));
    typeInto(dialog, "confirmPasswordLineEdit", QStringLiteral("s3cret"));
}

// Once the dialog runs: types the user, tells where both windows are, and presses OK when the input ends.
void driveDialog(int output, const QMainWindow& mainWindow, QTimer& poll, QSocketNotifier& input) {
    auto* dialog = qobject_cast<UiRemoteUserSettingForm*>(QApplication::activeModalWidget());
    if (dialog == nullptr || !dialog->isVisible()) {
        return;
    }
    poll.stop();
    typePatrol(*dialog);
    QApplication::processEvents();
    printPlaces(output, {mainWindow.geometry(), dialog->geometry()});
    QObject::connect(&input, &QSocketNotifier::activated, dialog, [&input, dialog] {
        char buffer[64];
        if (read(STDIN_FILENO, buffer, sizeof buffer) <= 0) {
            input.setEnabled(false);
            setuptest::clickDialogButton(dialog, kOkId);
        }
    });
    input.setEnabled(true);
}

int showUserDialog(int output) {
    QMainWindow mainWindow;
    mainWindow.setGeometry(140, 90, 1000, 560);
    mainWindow.show();
    UiGlobalHolder* holder = UiGlobalHolder::getInstance();
    holder->setMainWindow(&mainWindow);
    *holder->getLocalUserList() =
        LocalUserList({storedUser("desk", "0123456789abcdef"), storedUser("lobby", "pw")});
    SetupToolBar bar(&mainWindow, 0);

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    input.setEnabled(false);
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] { driveDialog(output, mainWindow, poll, input); });
    poll.start(10);
    bar.remoteUserAction_triggered();

    holder->setMainWindow(nullptr);
    holder->releaseWidgets();
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    return runManagerWindowProgram(argc, argv, showUserDialog);
}
