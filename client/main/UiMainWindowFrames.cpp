#include "main/UiMainWindow.h"

void MainWindow::previewVideoCallback(KyvHandle, KyvUserDefinedData, KyvFrameData*) {}
void MainWindow::previewAudioCallback(KyvHandle, KyvUserDefinedData, KyvFrameData*) {}
void MainWindow::previewPosCallback(KyvHandle, KyvUserDefinedData, KyvFrameData*) {}
int32_t MainWindow::playbackMediaCallback(KyvHandle, KyvUserDefinedData, KyvFramePackageHeader*) {
    return 0;
}
void MainWindow::updateChannel(int) {}
void MainWindow::updatePos(int) {}
void MainWindow::updateCheck() {}
void MainWindow::onUpdateDPTZ(UiViewPageWidget*, int) {}
void MainWindow::onShowZoomRect(UiViewPageWidget*, int) {}
void MainWindow::onShowSearchRect(UiViewPageWidget*, int) {}
