#include "main/UiMainWindow.h"

bool MainWindow::login(bool) {
    return true;
}

void MainWindow::loginWithDifferentUser() {}

void MainWindow::sendCmdToIPC(int, int, QString&) {}
void MainWindow::sendCmdToIPC(int, int) {}
