// Shows the power dialog of the logged-in user "op" and, beside it, the login dialog with "admin" entered, as
// a program of its own for the checks that look at a real screen; the client user file lies in the data
// folder the caller chose. Prints in screen coordinates, as "x y width height" each on one line: the power
// dialog, its user field, its level field, its exit button, the login dialog, its user name label, its user
// name field and its OK button. Runs until its standard input ends.
#include "RunUntilInputEnds.h"
#include "WindowPlaces.h"
#include "interface/shell/CurrentUser.h"
#include "widgets/UiLoginDialog.h"
#include "widgets/UiPowerDialog.h"

#include <QApplication>
#include <QLineEdit>

#include <unistd.h>

#include <cstdio>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    if (loginCurrentUser(QStringLiteral("op"), QStringLiteral("pw")) != 0) {
        std::fprintf(stderr, "the user \"op\" could not log in\n");
        return 1;
    }
    UiPowerDialog power(nullptr);
    power.move(60, 60);
    power.show();
    UiLoginDialog login(nullptr, 0);
    login.findChild<QLineEdit*>(QStringLiteral("userNameLineEdit"))->setText(QStringLiteral("admin"));
    login.move(640, 60);
    login.show();
    QApplication::processEvents();
    printPlaces(STDOUT_FILENO,
                {power.geometry(), childPlaceOnScreen(power, "userLineEdit"),
                 childPlaceOnScreen(power, "levelLineEdit"), childPlaceOnScreen(power, "exitButton"),
                 login.geometry(), childPlaceOnScreen(login, "userNameLabel"),
                 childPlaceOnScreen(login, "userNameLineEdit"), childPlaceOnScreen(login, "okButton")});

    return runUntilInputEnds();
}
