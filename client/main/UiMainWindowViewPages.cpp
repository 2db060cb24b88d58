#include "main/UiMainWindow.h"

#include "preview_playback/UiNewPageTab.h"

bool MainWindow::initVisualPage() {
    pageFrame_ = new UiNewPageTab(1, 4, nullptr);
    viewPage_ = new UiViewPageWidget(3, kPortCount, pageFrame_);
    pageFrame_->setViewPage(viewPage_);
    return true;
}

void MainWindow::resolvePageRecorders() {}
void MainWindow::releasePages() {}

void MainWindow::onPageAdd(int, int, bool) {}
void MainWindow::onPageAdd(int, int) {}
void MainWindow::onExtraPageAdd(QUuid&, int, QDateTime, QString, bool) {}
bool MainWindow::onPageClose(int) {
    return false;
}
void MainWindow::onPageChanged(int) {}
void MainWindow::onPageResized() {}
void MainWindow::onPageViewItemClick(int) {}
void MainWindow::onPageChannelInfoChanged(int) {}
void MainWindow::onPageSwitchChannel(int, int) {}
void MainWindow::closeExtraPage() {}
void MainWindow::closeLastPageAttribute() {}
void MainWindow::updateViewPageInfo(QUuid, VIEW_PAGE_NODE_UPDATE_TYPE, bool) {}
int MainWindow::storeViewPage(int) {
    return 0;
}
int MainWindow::storePreviewPage(int) {
    return 0;
}
int MainWindow::storePreviewPage() {
    return 0;
}
int MainWindow::storePlaybackPage(int) {
    return 0;
}
int MainWindow::storePlaybackPage() {
    return 0;
}
void MainWindow::recoveryViewPage() {}
void MainWindow::recoveryPreviewPage() {}
void MainWindow::recoveryPreviewPage(bool) {}
void MainWindow::recoveryPlaybackPage() {}
void MainWindow::recoveryPlaybackPage(bool) {}
void MainWindow::switchPreviewPage() {}
void MainWindow::switchPlaybackPage() {}
void MainWindow::switchChannel() {}
