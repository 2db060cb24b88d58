/*
 * Drives the playback bar with its time-line rows, and the per-port instant playback windows laid
 * over the live view. Bar buttons call the streaming control directly, while its time, speed and
 * state come back to the bar through queued signals. Search answers enter through a free callback
 * that finds the time line by a lock-guarded pointer; media frames enter through a static callback
 * that finds a port's window under livePlaybackMutex_. Rows count from the page's start channel,
 * so ports are translated before a row is touched. The streaming control has to exist before the
 * bar is created, or the bar's buttons stay unconnected.
 */
#include "main/UiMainWindow.h"
#include "ui_UiMainWindow.h"

#include <QDebug>
#include <QMutexLocker>
#include <QVBoxLayout>

#include "core/DVRConnectManager.h"
#include "interface/preview_playback/ViewPortChannelTable.h"
#include "interface/preview_playback/timeline/ProgressBarSearchRecords.h"
#include "interface/search/IfEventSearch.h"
#include "interface/search/PlaybackCallbackTarget.h"
#include "interface/shell/CurrentUser.h"
#include "interface/shell/DivisionModeWindowCount.h"
#include "interface/shell/UiGlobalHolder.h"
#include "interface/shell/UserRightType.h"
#include "main/MainWindowConstants.h"
#include "preview_playback/UiLivePlayback.h"
#include "preview_playback/UiPlaybackBar.h"
#include "preview_playback/UiProgressBar.h"
#include "preview_playback/UiViewItemWidget.h"
#include "render/IfPlaybackStreamingControl.h"

namespace {

// The division modes from this one on fill their rows past port 35 from port 0.
constexpr int kFirstWrappingMode = 4;

// The time line the search callback hands row answers to; cleared before the bar goes, under its lock, so
// that no answer reaches a deleted bar.
QMutex searchTimeLineMutex;
UiProgressBar* searchTimeLine = nullptr;

// Waits for an answer that is being handed over, because the callback holds the same lock for the
// whole call. Once this returns with null, the old bar is out of the callback's reach.
void publishSearchTimeLine(UiProgressBar* timeLine) {
    const QMutexLocker lock(&searchTimeLineMutex);
    searchTimeLine = timeLine;
}

} // namespace

// One callback serves two kinds of search. The user data of both begins with an int32 tag, which
// is read first and decides who gets the answer. An answer without a record or user data, or with
// another tag, is dropped; the result is 0 in every case.
intptr_t searchResultCallback(intptr_t code, intptr_t data, intptr_t detail) {
    auto* record = reinterpret_cast<KyvEventSearchInfo*>(data);
    if (record == nullptr || record->userData == nullptr) {
        return 0;
    }
    const int32_t kind = *static_cast<const int32_t*>(record->userData);
    if (kind == PlaybackCallbackTarget::kEventSearch) {
        // For an event search the third argument is a pointer; for a time-line row, below, it is a
        // plain integer.
        IfEventSearch::deliverCallback(static_cast<KyvCode>(code), record, reinterpret_cast<void*>(detail));
    } else if (kind == ProgressBarSearchUserData::kTimeLineRow) {
        const QMutexLocker lock(&searchTimeLineMutex);
        if (searchTimeLine != nullptr) {
            searchTimeLine->handSearchAnswerToRow(static_cast<KyvCode>(code), record, static_cast<int>(detail));
        }
    }
    return 0;
}

// Needs rightLayout_ and, for working buttons, playbackControl_ to be set already. The bar starts
// hidden, and its time line is published for search answers only once the bar is fully built.
void MainWindow::createPlaybackBar() {
    playbackBar_ = new UiPlaybackBar(this, &searchResultCallback, playbackControl_);
    {
        // The format is read under its own lock, held no longer than the handover to the bar.
        const QMutexLocker lock(&dateFormatMutex_);
        playbackBar_->setDateTimeFormat(dateTimeFormat_);
    }
    // The view page takes the height the bar does not need.
    playbackBar_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
    rightLayout_->addWidget(playbackBar_);
    playbackBar_->hide();
    publishSearchTimeLine(playbackBar_->progressBar());

    connect(playbackBar_, &UiPlaybackBar::openOutPutClipDialog, this, &MainWindow::openVideoOutputClipFromPlaybackBar);
    connect(playbackBar_, &UiPlaybackBar::showGlobalMessage, this, qOverload<QString>(&MainWindow::showGlobalMessage));
    if (playbackControl_ == nullptr) {
        return;
    }
    // Commands from the bar are direct: the control's slot runs at once, in the thread that emits
    // the signal, so scrollStart, the seeks and scrollEnd reach the control in the order they were
    // emitted. The control's reports further down are queued, so the bar's widgets are changed
    // only in the bar's own thread, whichever thread the control emits from.
    IfPlaybackStreamingControl* control = playbackControl_;
    connect(playbackBar_, &UiPlaybackBar::previous_clicked, control, &IfPlaybackStreamingControl::previousFrame,
            Qt::DirectConnection);
    connect(playbackBar_, &UiPlaybackBar::slower_clicked, control, &IfPlaybackStreamingControl::setSpeedDown,
            Qt::DirectConnection);
    connect(playbackBar_, &UiPlaybackBar::rewind_clicked, control, &IfPlaybackStreamingControl::rewind,
            Qt::DirectConnection);
    connect(playbackBar_, &UiPlaybackBar::pause_clicked, control, qOverload<>(&IfPlaybackStreamingControl::pause),
            Qt::DirectConnection);
    connect(playbackBar_, &UiPlaybackBar::play_clicked, control, &IfPlaybackStreamingControl::forward,
            Qt::DirectConnection);
    connect(playbackBar_, &UiPlaybackBar::faster_clicked, control, &IfPlaybackStreamingControl::setSpeedUp,
            Qt::DirectConnection);
    connect(playbackBar_, &UiPlaybackBar::next_clicked, control, &IfPlaybackStreamingControl::nextFrame,
            Qt::DirectConnection);
    connect(playbackBar_, &UiPlaybackBar::scrollStart, control, &IfPlaybackStreamingControl::startScrollSeek,
            Qt::DirectConnection);
    connect(playbackBar_, &UiPlaybackBar::scrollProgressBar, control, qOverload<const QDateTime&>(&IfPlaybackStreamingControl::seek),
            Qt::DirectConnection);
    connect(playbackBar_, &UiPlaybackBar::scrollEnd, control, &IfPlaybackStreamingControl::endScrollSeek,
            Qt::DirectConnection);
    connect(control, &IfPlaybackStreamingControl::updatePlayTime, playbackBar_, &UiPlaybackBar::onUpdateDateTime,
            Qt::QueuedConnection);
    connect(control, &IfPlaybackStreamingControl::updateSpeed, playbackBar_, &UiPlaybackBar::onUpdateSpeed,
            Qt::QueuedConnection);
    connect(control, &IfPlaybackStreamingControl::forwardPlay, playbackBar_, &UiPlaybackBar::onForwardPlay,
            Qt::QueuedConnection);
    connect(control, &IfPlaybackStreamingControl::rewindPlay, playbackBar_, &UiPlaybackBar::onRewindPlay,
            Qt::QueuedConnection);
    connect(control, &IfPlaybackStreamingControl::pausePlay, playbackBar_, &UiPlaybackBar::onPausePlay,
            Qt::QueuedConnection);
}

void MainWindow::releasePlaybackBar() {
    if (playbackBar_ == nullptr) {
        return;
    }
    // Has to come before the delete: it waits out an answer in progress and makes later ones find
    // null.
    publishSearchTimeLine(nullptr);
    delete playbackBar_;
    playbackBar_ = nullptr;
}

// Time-line rows.

ProgressBarInfo MainWindow::progressBarInfo(int port) const {
    // A port without a node yields a default info, so it still takes up a row and the rows below
    // it keep their positions.
    ProgressBarInfo info;
    const ViewPortChannelInfo* node = portNode(port);
    if (node == nullptr) {
        return info;
    }
    info.NVR_ID = node->NVR_ID;
    info.NVR_CH_ID = node->NVR_CH_ID;
    info.nvrUuid = node->nvrUuid;
    info.title = viewPage_->getPortTitle(port);
    return info;
}

// Distance of a port from the page's first port, going round past the last one. With 36 ports and
// a page starting at 32, port 34 gives 2, and port 2 gives 2 - 32 = -30, then 6. The result may
// lie beyond the shown windows; callers have to deal with that.
int MainWindow::progressBarOffset(int port) const {
    const int offset = port - viewPage_->getStartChannel();
    return offset < 0 ? offset + kViewPortCount : offset;
}

// Rebuilds all rows in window order from the page's division mode and start channel, so it has to
// run again when either changes.
void MainWindow::setupProgressBar() {
    if (playbackBar_ == nullptr || viewPage_ == nullptr) {
        return;
    }
    const int mode = viewPage_->getDivisionMode();
    const int start = viewPage_->getStartChannel();
    const int windows = getDivisionModeWindowCount(mode);
    QList<ProgressBarInfo> rows;
    for (int index = 0; index < windows; ++index) {
        int port = start + index;
        // With 8 windows starting at port 32, a wrapping mode lists ports 32 to 35 and then 0 to
        // 3; a lower mode stops after 35 and gives four rows.
        if (port >= kViewPortCount) {
            if (mode < kFirstWrappingMode) {
                break;
            }
            port -= kViewPortCount;
        }
        rows.append(progressBarInfo(port));
    }
    playbackBar_->setProgressBarItems(&rows);
    followClipRow();
    if (playbackControl_ != nullptr) {
        // Shows the current play time on the new rows at once, without waiting for the control's
        // next report.
        playbackBar_->onUpdateDateTime(playbackControl_->getPlayTime());
    }
}

void MainWindow::updateProgressBarChannelInfo(int port) {
    if (currentMode_ != kPlaybackMode || playbackBar_ == nullptr || viewPage_ == nullptr || !isViewPort(port)) {
        return;
    }
    const int row = progressBarOffset(port);
    // A port outside the shown group has no row. With four windows from port 4, port 6 is row 2,
    // while port 9 would be row 5 and is skipped.
    if (row < getDivisionModeWindowCount(viewPage_->getDivisionMode())) {
        const ProgressBarInfo info = progressBarInfo(port);
        playbackBar_->setProgressBarItem(row, &info);
    }
}

void MainWindow::updateProgressBar(int channel) {
    // A repeat of the last channel does no work. switchProgressBar keeps the remembered number in
    // step when two ports trade places.
    if (channel == lastProgressBarchannel_) {
        qDebug() << "lastProgressBarchannel == channel, return !";
        return;
    }
    lastProgressBarchannel_ = channel;
    if (currentMode_ == kPlaybackMode && playbackBar_ != nullptr && isViewPort(channel)) {
        qDebug() << "updateProgressBar channel: " << channel;
        const ProgressBarInfo info = progressBarInfo(channel);
        playbackBar_->setProgressBarItem(channel, &info);
    }
}

void MainWindow::switchProgressBar(int portA, int portB) {
    if (currentMode_ != kPlaybackMode || playbackBar_ == nullptr || viewPage_ == nullptr) {
        return;
    }
    const int windows = getDivisionModeWindowCount(viewPage_->getDivisionMode());
    // Guards the remainders below against division by zero; they keep both rows within 0 to
    // windows - 1.
    if (windows <= 0) {
        return;
    }
    const int rowA = progressBarOffset(portA) % windows;
    const int rowB = progressBarOffset(portB) % windows;
    // The remembered channel follows its content to the other port, so the repeat check in
    // updateProgressBar still refers to the same picture.
    if (lastProgressBarchannel_ == portA) {
        lastProgressBarchannel_ = portB;
    } else if (lastProgressBarchannel_ == portB) {
        lastProgressBarchannel_ = portA;
    }
    playbackBar_->moveProgressBarItem(rowA, rowB);
}

// Instant playback.

int32_t MainWindow::livePlaybackMediaCallback(KyvHandle stream, KyvUserDefinedData userData,
                                              KyvFramePackageHeader* record) {
    auto* window = qobject_cast<MainWindow*>(UiGlobalHolder::getInstance()->getMainWindow());
    // The port number travels as the value of the user data pointer itself, not as an address to
    // read. It is range-checked before it indexes the window array.
    const int port = static_cast<int>(reinterpret_cast<intptr_t>(userData));
    if (window == nullptr || record == nullptr || !isViewPort(port)) {
        return 0;
    }
    const KyvFrameData* frame = &record->header;
    switch (frame->frameType) {
    case KYV_FRAME_TYPE_KEY:
    case KYV_FRAME_TYPE_PREDICTED:
        window->drawChannelEvent(stream, port, frame);
        // Both kinds of video frame are drawn, but only key frames move the window's clock. The
        // lock is held during the call so that the slot cannot be emptied or swapped meanwhile.
        if (frame->frameType == KYV_FRAME_TYPE_KEY) {
            const QMutexLocker lock(&window->livePlaybackMutex_);
            if (UiLivePlayback* playback = window->livePlaybackWindows_[port]) {
                playback->setPlayTime(frame->time);
            }
        }
        break;
    case KYV_FRAME_TYPE_AUDIO: {
        bool audible = false;
        {
            // The lock covers only the question whether the window is audible; the frame is played
            // after it is released, so playing sound does not hold up code that changes the slots.
            const QMutexLocker lock(&window->livePlaybackMutex_);
            UiLivePlayback* playback = window->livePlaybackWindows_[port];
            audible = playback != nullptr && playback->isAudible();
        }
        if (audible) {
            window->playAudioFrame(stream, port, frame);
        }
        break;
    }
    default:
        break;
    }
    return 0;
}

// Empties the slot and hands its window, or null, to the caller. From then on the media callback
// finds nothing for this port. The port has to be in range, as it is not checked here.
UiLivePlayback* MainWindow::takeLivePlaybackWindow(int port) {
    const QMutexLocker lock(&livePlaybackMutex_);
    return std::exchange(livePlaybackWindows_[port], nullptr);
}

// Creates the port's window on first use and afterwards returns the same one, since switching off
// only hides it. The slot is filled under the lock, and last, so the media callback never sees a
// window whose connections are still being made.
UiLivePlayback* MainWindow::livePlaybackWindow(int port) {
    if (livePlaybackWindows_[port] == nullptr) {
        auto* window = new UiLivePlayback(this, &MainWindow::livePlaybackMediaCallback, port);
        if (connectManager_ != nullptr) {
            connect(connectManager_, &DVRConnectManager::deviceDisconnecting, window,
                    &UiLivePlayback::onReceiveDvrDisconnected);
            connect(connectManager_, &DVRConnectManager::deviceConnected, window,
                    &UiLivePlayback::onReceiveDvrConnected);
        }
        const QMutexLocker lock(&livePlaybackMutex_);
        livePlaybackWindows_[port] = window;
    }
    return livePlaybackWindows_[port];
}

// Over the bottom of the port's video area, one pixel above its bottom edge, at the bar's own height.
void MainWindow::placeLivePlayback(int port) {
    UiLivePlayback* window = livePlaybackWindows_[port];
    if (window == nullptr || viewPage_ == nullptr) {
        return;
    }
    // The port's rectangle is relative to the view page and is moved into the main window's
    // coordinates, as the main window is passed to the playback window as its parent.
    const QRect area = viewPage_->getPortGeometry(port, true).translated(viewPage_->mapTo(this, QPoint(0, 0)));
    const int height = window->height();
    // QRect::bottom() is top + height - 1. An area with top 100 and height 200 has bottom 299; a
    // bar 30 high then starts at 269 and covers 269 to 298.
    window->setBarGeometry(QRect(area.left(), area.bottom() - height, area.width(), height));
}

void MainWindow::onbtnLivePlayback_click(int port, int flag) {
    if (viewPage_ == nullptr || !isViewPort(port)) {
        return;
    }
    // Only switching on needs the playback right; switching off is open to everyone. On refusal
    // the port's button is unchecked again, so that it does not show a playback that never
    // started.
    if (flag != 0 && !isCurrentUserAuthorized(RightPlayback)) {
        warnUnauthorized();
        viewPage_->setPortIndicatorChecked(port, UiViewItemWidget::LivePlaybackButton, false);
        return;
    }
    if (flag != 0) {
        switchLivePlaybackOn(port);
    } else {
        switchLivePlaybackOff(port);
    }
}

void MainWindow::switchLivePlaybackOn(int port) {
    const ViewPortChannelInfo* node = portNode(port);
    if (node == nullptr) {
        return;
    }
    UiLivePlayback* window = livePlaybackWindow(port);
    // The live stream and its sound are stopped before the recording is opened, so the two do not
    // compete for the same port.
    stopPreView(port);
    if (viewPage_->isPortIndicatorChecked(port, UiViewItemWidget::VoiceButton)) {
        setAudio(port, 0);
    }
    clearPosDisplay(port);
    placeLivePlayback(port);
    window->show();
    window->openChannel(*node);
    window->setAudioEnabled(viewPage_->getAudioPort() == port);
}

void MainWindow::switchLivePlaybackOff(int port) {
    UiLivePlayback* window = livePlaybackWindows_[port];
    // A window that is not open leaves the preview alone, so a stray switch-off does not restart a
    // live stream that was never stopped here.
    if (window == nullptr || !window->isOpen()) {
        return;
    }
    window->closePlayback();
    window->hide();
    startPreView(port);
    // Live sound comes back according to the voice button as it stands now, not as it was when
    // playback began.
    setAudio(port, viewPage_->isPortIndicatorChecked(port, UiViewItemWidget::VoiceButton) ? 1 : 0);
}

// Shows the playback window of one port and hides those of the others, without closing any. Only
// ports whose playback button is checked are touched; a number that matches no port hides them
// all.
void MainWindow::switchShowPanel(int port) {
    if (currentMode_ != kLiveViewMode || viewPage_ == nullptr) {
        return;
    }
    for (int other = 0; other < kViewPortCount; ++other) {
        UiLivePlayback* window = livePlaybackWindows_[other];
        if (window == nullptr || !viewPage_->isPortIndicatorChecked(other, UiViewItemWidget::LivePlaybackButton)) {
            continue;
        }
        if (other == port) {
            // Placed again before showing, because repaintLivePlayback passes over hidden windows
            // and the layout may have changed since.
            placeLivePlayback(other);
            window->show();
        } else {
            window->hide();
        }
    }
}

void MainWindow::repaintLivePlayback() {
    if (currentMode_ != kLiveViewMode) {
        return;
    }
    for (int port = 0; port < kViewPortCount; ++port) {
        if (livePlaybackWindows_[port] != nullptr && livePlaybackWindows_[port]->isVisible()) {
            placeLivePlayback(port);
        }
    }
}

// Follows two ports that trade places: their windows change slots, and each is then told its new
// port number.
void MainWindow::switchLivePlaybackChannel(int portA, int portB) {
    if (viewPage_ == nullptr || !isViewPort(portA) || !isViewPort(portB)) {
        return;
    }
    {
        // Both slots change under one lock, so the media callback cannot find the same window in
        // both.
        const QMutexLocker lock(&livePlaybackMutex_);
        std::swap(livePlaybackWindows_[portA], livePlaybackWindows_[portB]);
    }
    for (const int port : {portA, portB}) {
        UiLivePlayback* window = livePlaybackWindows_[port];
        if (window != nullptr) {
            window->setWindowIndex(port);
        }
        // The button belongs to the port, not to the window, so it is set anew from whether the
        // window now in the slot is open; an empty slot unchecks it.
        viewPage_->setPortIndicatorChecked(port, UiViewItemWidget::LivePlaybackButton,
                                           window != nullptr && window->isOpen());
    }
}
