#include "main/UiMainWindow.h"

void MainWindow::previewCameraTreeViewCustomContextMenuRequested(QPoint) {}
void MainWindow::previewCameraTreeViewDoubleClicked(QModelIndex) {}
void MainWindow::previewCameraTreeViewExpand(QModelIndex) {}
void MainWindow::previewCameraTreeViewClicked(QModelIndex) {}
void MainWindow::previewCameraTreeViewCollapsed(QModelIndex) {}
