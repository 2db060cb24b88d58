// Shows a setup dialog as a program of its own, for the checks that look at a real window: prints the
// dialog's geometry as "x y width height", runs until its standard input ends, then ends the connection
// manager the dialog started.
#include "setup/UiSetupBaseDialog.h"
#include "EndConnectionManager.h"
#include "RunUntilInputEnds.h"
#include "WindowPlaces.h"

#include <QApplication>

#include <unistd.h>

int main(int argc, char** argv) {
    int status = 0;
    {
        QApplication application(argc, argv);
        UiSetupBaseDialog dialog(nullptr, "Recorder");
        dialog.setGeometry(200, 150, 400, 300);
        dialog.show();
        QApplication::processEvents();
        printPlaces(STDOUT_FILENO, {dialog.geometry()});
        status = runUntilInputEnds();
    }
    endConnectionManager();
    return status;
}
