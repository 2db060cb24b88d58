#include "main/UiMainWindow.h"

void MainWindow::onSystemSuspend() {}
void MainWindow::onSystemResume() {}
void MainWindow::recvCmd(int, QString) {}
void MainWindow::begeinCloseProcess() {}
void MainWindow::vKeyboard() {}
void MainWindow::onReceivedNotification(QUuid, int, KyvCode, void*, void*) {}
void MainWindow::onReceivePreviewNotification(QUuid, KyvCode, void*, void*) {}
void MainWindow::onReceiveDataSearchNotification(QUuid, KyvCode, void*, void*) {}
void MainWindow::onReceiveAlarmNotification(QUuid, KyvCode, void*, void*) {}
void MainWindow::onReceiveToolServiceNotification(QUuid, KyvCode, void*, void*) {}
void MainWindow::onReceiveBackupServiceNotification(QUuid, KyvCode, void*, void*) {}
