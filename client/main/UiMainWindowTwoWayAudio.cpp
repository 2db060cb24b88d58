/*
 * Ties the main window to its single two-way audio unit and passes open and delete requests on to
 * it, dropping them while there is no unit. The connection manager gets a callback into the same
 * unit, set up at the start and withdrawn at release. The player is made separately on first
 * demand and outlives the unit.
 */
#include "main/UiMainWindow.h"

#include <QThread>

#include "core/DVRConnectManager.h"
#include "interface/preview_playback/common/IfAudioPlay.h"
#include "preview_playback/UiTwoWayAudio.h"

namespace {

constexpr int kLivePreviewMode = 0;

} // namespace

void MainWindow::initTwoWayAudio() {
    twoWayAudio_ = new UiTwoWayAudio(*this, this);
    // Emitted on a thread of the connection manager, where the caller waits for it.
    connect(twoWayAudio_, &UiTwoWayAudio::twoWayAudioStop, this, &MainWindow::twoWayAudioStop,
            Qt::DirectConnection);
    UiTwoWayAudio* unit = twoWayAudio_;
    DVRConnectManager::setTwoWayAudioStopper([unit](const QUuid& recorder) { unit->deleteTwoWayAudioThread(recorder); });
}

// The player stays: the streaming controls' audio writes into it too, so it goes after them.
void MainWindow::releaseTwoWayAudio() {
    if (twoWayAudio_ == nullptr) {
        return;
    }
    // The callback holds the unit's plain pointer, so it has to be withdrawn before the delete; a
    // later call through it would reach a freed object.
    DVRConnectManager::setTwoWayAudioStopper(nullptr);
    delete twoWayAudio_;
    twoWayAudio_ = nullptr;
}

QWidget* MainWindow::twoWayAudioPanelParent() {
    return this;
}

bool MainWindow::isLiveViewShown() const {
    return currentMode_ == kLivePreviewMode;
}

IfAudioPlay* MainWindow::twoWayAudioPlayer() {
    // The first request creates and starts the player; later ones get the same running object.
    if (audioPlayer_ == nullptr) {
        audioPlayer_ = new IfAudioPlay();
        audioPlayer_->start(QThread::InheritPriority);
    }
    return audioPlayer_;
}

void MainWindow::deleteTwoWayAudioThread(QUuid recorder) {
    if (twoWayAudio_ != nullptr) {
        twoWayAudio_->deleteTwoWayAudioThread(recorder);
    }
}

void MainWindow::deleteTwoWayAudioThread() {
    deleteTwoWayAudioThread(QUuid());
}

void MainWindow::openTwoWayAudio(QUuid recorder, uint value) {
    if (twoWayAudio_ != nullptr) {
        twoWayAudio_->openTwoWayAudio(recorder, value);
    }
}

void MainWindow::openTwoWayAudio(QUuid recorder) {
    openTwoWayAudio(recorder, 0);
}

void MainWindow::deleteTwoWayAudio(QUuid recorder) {
    if (twoWayAudio_ != nullptr) {
        twoWayAudio_->deleteTwoWayAudio(recorder);
    }
}

void MainWindow::deleteTwoWayAudio() {
    deleteTwoWayAudio(QUuid());
}
