#include "main/UiMainWindow.h"

void MainWindow::startStreaming(int) {}
void MainWindow::startStreaming() {}
void MainWindow::stopStreaming(int) {}
void MainWindow::stopStreaming() {}
void MainWindow::waitProcessStreaming() {}
void MainWindow::pauseStreaming(int) {}
void MainWindow::pauseStreaming() {}
void MainWindow::switchStreaming(int) {}
void MainWindow::switchQuality(int) {}
void MainWindow::setBoundStreaming(int, int) {}
void MainWindow::setBoundStreaming(int) {}
void MainWindow::startPreView(int) {}
void MainWindow::startPreView() {}
void MainWindow::stopPreView(int) {}
void MainWindow::stopPreView() {}
void MainWindow::startPlayback(int, int) {}
void MainWindow::startPlayback(int) {}
void MainWindow::startPlayback() {}
void MainWindow::stopPlayback(int) {}
void MainWindow::stopPlayback() {}
void MainWindow::setAudio(int, int) {}
void MainWindow::updateDisplay(int) {}
void MainWindow::updateDisplay() {}
void MainWindow::onReceiveViewPageItemDClick(int) {}
void MainWindow::onReceivePreviewStreamError(int) {}
