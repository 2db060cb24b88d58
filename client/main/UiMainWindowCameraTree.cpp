#include "main/UiMainWindow.h"

int MainWindow::execute(const QUuid& recorder, int commandType, int argument1, int argument2, BaseCommand* command) {
    return UiBase::execute(recorder, commandType, argument1, argument2, command);
}
int MainWindow::complete(const QUuid& recorder, int commandType, BaseCommand* command) {
    return UiBase::complete(recorder, commandType, command);
}
int MainWindow::getCameraCountOfServer(const QUuid&) const {
    return 0;
}
void MainWindow::addDvrToPreviewCameraTree(QUuid) {}
void MainWindow::removeDvrFromPreviewCameraTree(QUuid) {}
void MainWindow::updatePreviewCameraTree(QUuid, int) {}
void MainWindow::updatePreviewCameraTree(QUuid) {}
void MainWindow::previewCameraTreeViewDisconnected(QUuid) {}
void MainWindow::previewCameraTreeViewDisconnected() {}
