#include "main/UiMainWindow.h"

#include "ui_UiMainWindow.h"

#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QMutexLocker>
#include <QTimer>
#include <QVBoxLayout>

#include "core/DVRConnectManager.h"
#include "core/IPCClient.h"
#include "interface/preview_playback/common/IfAudioPlay.h"
#include "interface/search/IfUpdateImageCounter.h"
#include "interface/shell/FrameDrawMutex.h"
#include "interface/shell/IfSystemTimeChecker.h"
#include "interface/shell/UiGlobalHolder.h"
#include "main/MainWindowConstants.h"
#include "preview_playback/UiLivePlayback.h"
#include "preview_playback/UiPlaybackBar.h"
#include "render/D3DRender.h"
#include "render/IfPlaybackStreamingControl.h"
#include "render/IfPreviewStreamingControl.h"
#include "widgets/ShowMessageBox.h"
#include "widgets/UiGlobalMessageWidget.h"

namespace {

template <typename T> void deleteAndClear(T*& object) {
    delete object;
    object = nullptr;
}

// Closes and deletes what is left in a page layout, then the page's frames and layouts.
void releasePageFrame(QWidget*& filler, QVBoxLayout*& pageLayout, QFrame*& innerFrame,
                      QVBoxLayout*& outerLayout, QFrame*& outerFrame) {
    deleteAndClear(filler);
    if (pageLayout != nullptr) {
        while (QLayoutItem* item = pageLayout->takeAt(0)) {
            if (QWidget* widget = item->widget()) {
                widget->setAttribute(Qt::WA_DeleteOnClose);
                widget->close();
                delete widget;
            }
            delete item;
        }
    }
    if (outerLayout != nullptr && innerFrame != nullptr) {
        outerLayout->removeWidget(innerFrame);
    }
    deleteAndClear(pageLayout);
    deleteAndClear(innerFrame);
    deleteAndClear(outerLayout);
    deleteAndClear(outerFrame);
}

} // namespace

// Stops everything in order; the connection manager's end then ends the program through exitAppNotify().
void MainWindow::begeinCloseProcess() {
    if (closing_) {
        return;
    }
    if (monitorIndex_ == 0 && ipcClient_ != nullptr && ipcClient_->isConnected()) {
        sendCmdToIPC(kToOtherPrograms, kCloseCommand);
    }
    closing_ = true;
    emit closeProcessBegun();
    if (connectManager_ != nullptr) {
        connect(connectManager_, &DVRConnectManager::terminatedThread, this, &MainWindow::exitAppNotify);
    }
    if (currentMode_ == kSetupMode) {
        ui_->widget_3->clearSelection();
    }
    storePreviewPage(-1);
    if (previewPageSettings_.savePages(monitorIndex_) == 0) {
        warnPagesNotSaved();
    }
    stopAllStreams();
    deleteToolWindows();
    stopTimersAndCounters();
    releaseRenderer();
    stopAudio();
    stopConnectionManager();
    // The manager ends once its recorders' work has: a login that stalls holds it up to the login's time-out.
    // The window has nothing more to show and goes now; the program ends with the manager.
    window()->hide();
}

// Said before the window goes: the operator waits for the close anyway, and would not learn it otherwise.
void MainWindow::warnPagesNotSaved() {
    showMessageBox(tr("Warning"),
                   tr("The view pages could not be saved in %1. The pages saved before are kept and come back "
                      "at the next start.")
                       .arg(QDir::toNativeSeparators(IfViewPageSettingManager::filePath(monitorIndex_))),
                   MessageBoxWarning, this);
}

void MainWindow::stopAllStreams() {
    if (previewControl_ != nullptr) {
        previewControl_->stopAllStreaming(true);
    }
    if (playbackControl_ != nullptr) {
        playbackControl_->stopAllStreaming(true);
    }
}

void MainWindow::deleteToolWindows() {
    deleteExportWindows();
    releasePlaybackBar();
    deleteLivePlaybackWindows();
    releaseVisualSearch();
    deleteEmapWindow();
    deleteLogAndPtzWindows();
    deleteAndClear(toolKitWindow_);
}

void MainWindow::stopTimersAndCounters() {
    deleteAndClear(autoScanTimer_);
    if (imageCounter_ != nullptr) {
        imageCounter_->stop();
        deleteAndClear(imageCounter_);
    }
    deleteAndClear(systemTimeChecker_);
}

// A window that goes without the close process leaves the manager running: streams still open would keep
// it waiting for them when it closes. After the close they are stopped and the manager is gone.
void MainWindow::releaseStreamingControls() {
    if (connectManager_ != nullptr) {
        stopAllStreams();
    }
    deleteAndClear(previewControl_);
    deleteAndClear(playbackControl_);
    deleteAndClear(audioPlayer_);
}

void MainWindow::releaseRenderer() {
    QMutexLocker lock(&frameDrawMutex);
    deleteAndClear(renderer_);
}

// The player's thread ends here; the player itself goes with the window, after everything that writes to it.
void MainWindow::stopAudio() {
    if (audioPlayer_ != nullptr) {
        audioPlayer_->requestInterruption();
        audioPlayer_->quit();
        audioPlayer_->wait();
    }
    deleteTwoWayAudio(QUuid());
    QMutexLocker lock(&globalMessageMutex_);
    deleteAndClear(globalMessage_);
}

// Without a manager nothing would end the program: the window says so itself.
void MainWindow::stopConnectionManager() {
    if (connectManager_ == nullptr) {
        QTimer::singleShot(0, this, &MainWindow::exitAppNotify);
        return;
    }
    disconnect(connectManager_, &DVRConnectManager::receivedNotifciation, this,
               &MainWindow::onReceivedNotification);
    connectManager_->close();
}

// The manager runs the two-way audio's stop hook outside its own lock: its thread must be over before the
// unit goes. It was the window's to stop, so it is the window's to delete.
void MainWindow::waitForConnectionManager() {
    if (connectManager_ == nullptr) {
        return;
    }
    connectManager_->wait();
    deleteAndClear(connectManager_);
}

void MainWindow::releasePageFrames() {
    releasePageFrame(previewFiller_, previewPageLayout_, previewInnerFrame_, previewOuterLayout_,
                     previewOuterFrame_);
    releasePageFrame(playbackFiller_, playbackPageLayout_, playbackInnerFrame_, playbackOuterLayout_,
                     playbackOuterFrame_);
}
