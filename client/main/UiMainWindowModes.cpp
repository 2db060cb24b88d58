#include "main/UiMainWindow.h"

void MainWindow::on_btnPreview_clicked() {}
void MainWindow::on_btnPlayback_clicked() {}
void MainWindow::on_stackModeControl_currentChanged(int) {}
void MainWindow::on_tabModeControl_currentChanged(int) {}
void MainWindow::EnableCompact() {}
void MainWindow::sendComapctModeSetting() {}
void MainWindow::leftTabCornerButtonClicked() {}
void MainWindow::getCloseToolWidget(int) {}
void MainWindow::onSplitterFloatWindowSwitchEnd(UiSplitterToolWidget*, int) {}
void MainWindow::goPlaybackChangeAction() {}
void MainWindow::goPreviewChangeAction() {}
