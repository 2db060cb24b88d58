#include "main/UiMainWindow.h"

void MainWindow::initTwoWayAudio() {}
void MainWindow::releaseTwoWayAudio() {}

QWidget* MainWindow::twoWayAudioPanelParent() {
    return this;
}

bool MainWindow::isLiveViewShown() const {
    return false;
}

IfAudioPlay* MainWindow::twoWayAudioPlayer() {
    return audioPlayer_;
}

void MainWindow::deleteTwoWayAudioThread(QUuid) {}
void MainWindow::deleteTwoWayAudioThread() {}
void MainWindow::openTwoWayAudio(QUuid, uint) {}
void MainWindow::openTwoWayAudio(QUuid) {}
void MainWindow::deleteTwoWayAudio(QUuid) {}
void MainWindow::deleteTwoWayAudio() {}
