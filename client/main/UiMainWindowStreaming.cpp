// The main window's streaming slots: start, stop, pause and re-target the streams of the page on screen
// through the live-preview or the playback control, by the current mode.
#include "main/UiMainWindow.h"

#include "core/PldLog.h"
#include "interface/shell/DivisionModeWindowCount.h"
#include "interface/shell/FrameDrawMutex.h"
#include "interface/shell/UiGlobalHolder.h"
#include "main/MainWindowConstants.h"
#include "preview_playback/UiLivePlayback.h"
#include "render/D3DRender.h"
#include "render/IfPlaybackStreamingControl.h"
#include "render/IfPreviewStreamingControl.h"
#include "widgets/ShowMessageBox.h"

#include <QMutexLocker>

namespace {

// Routes stream requests to the live-preview or playback control, whichever currentMode_ selects,
// with -1 as the port meaning all ports. The port's entry in the page's channel table says what to
// stream, and portNode is the checked way to it. Starting the whole page first binds the visible
// port range, then hands each port's entry to the control. In live view, ports with an open
// instant playback window are left out of starting and pausing by port, and their sound goes to
// that window.
constexpr int kAllPorts = -1;

// The bound counts whose first cell is drawn large: a single port, and the division with one large port.
constexpr int kSinglePortCount = 1;
constexpr int kLargeFirstPortCount = 8;

constexpr int kSecondStreamMissing = 3000002;
constexpr int kThirdStreamMissing = 3000003;

// The error text shown when the port's stream is not offered; 0 for the first stream, which has none.
int missingStreamCode(int streamMode) {
    switch (streamMode) {
    case 1:
        return kSecondStreamMissing;
    case 2:
        return kThirdStreamMissing;
    default:
        return 0;
    }
}

} // namespace

// Points into the page's own table, so a write through it changes what the port streams next. Null
// without a page or table, or for a port out of range, which includes callers that pass -1 on.
ViewPortChannelInfo* MainWindow::portNode(int port) const {
    if (viewPage_ == nullptr || viewPage_->getChannelTable() == nullptr || !isViewPort(port)) {
        return nullptr;
    }
    return &(*viewPage_->getChannelTable())[static_cast<std::size_t>(port)];
}

void MainWindow::startStreaming(int port) {
    clearPortDrawing(port);
    clearPosDisplay(port);
    if (currentMode_ == kPlaybackMode) {
        startPlayback(port, 0);
    } else {
        // Taken in setup mode too, where startPreView returns at once because it works in live
        // view only.
        startPreView(port);
    }
}

void MainWindow::startStreaming() {
    startStreaming(kAllPorts);
}

void MainWindow::stopStreaming(int port) {
    clearPosDisplay(port);
    if (currentMode_ != kPlaybackMode) {
        stopPreView(port);
    } else {
        stopPlayback(port);
    }
}

void MainWindow::stopStreaming() {
    stopStreaming(kAllPorts);
}

// Waits for both controls whatever the mode is, so commands given before a page change are covered
// as well.
void MainWindow::waitProcessStreaming() {
    if (previewControl_ != nullptr) {
        previewControl_->waitCmdProcess();
    }
    if (playbackControl_ != nullptr) {
        playbackControl_->waitCmdProcess(true);
    }
}

void MainWindow::pauseStreaming(int port) {
    // The cast gives both branches of the conditional one common type, since the two controls are
    // different classes.
    IfStreamingControl* control =
        currentMode_ == kPlaybackMode ? static_cast<IfStreamingControl*>(playbackControl_) : previewControl_;
    if (control == nullptr) {
        return;
    }
    if (port == kAllPorts) {
        control->pauseAllStreaming();
    } else if (!isInstantPlaybackOpen(port)) {
        control->pauseStreaming(port);
    }
}

void MainWindow::pauseStreaming() {
    pauseStreaming(kAllPorts);
}

void MainWindow::switchStreaming(int port) {
    const ViewPortChannelInfo* node = portNode(port);
    // Live view only; switchQuality is the counterpart for playback. Both pass the changed table
    // entry to a running control without binding the range again.
    if (currentMode_ == kLiveViewMode && node != nullptr && previewControl_ != nullptr) {
        previewControl_->setStreaming(port, *node);
    }
}

void MainWindow::switchQuality(int port) {
    const ViewPortChannelInfo* node = portNode(port);
    if (currentMode_ == kPlaybackMode && node != nullptr && playbackControl_ != nullptr) {
        playbackControl_->setStreaming(port, *node);
    }
}

void MainWindow::setBoundStreaming(int start, int count) {
    IfStreamingControl* control =
        currentMode_ == kPlaybackMode ? static_cast<IfStreamingControl*>(playbackControl_) : previewControl_;
    if (control != nullptr) {
        control->setBoundStreaming(start, count);
    }
    // Keeps the enlarged cell from changing while a frame is drawn. Taken only after the control's
    // call, so that call does not run under the draw lock.
    const QMutexLocker lock(&frameDrawMutex);
    if (viewPage_ != nullptr && renderer_ != nullptr) {
        // A range of 1 from port 4 enlarges cell 4, and a range of 8 from port 0 enlarges cell 0.
        // A count of 4, or the 0 of the short overload, passes -1.
        const bool enlarged = count == kSinglePortCount || count == kLargeFirstPortCount;
        renderer_->setEnlargeCell(enlarged ? start : -1);
    }
    wakeImageCounter();
}

void MainWindow::setBoundStreaming(int start) {
    setBoundStreaming(start, 0);
}

void MainWindow::bindPageStreams() {
    // In single mode only the chosen port is bound. Otherwise a page that starts at port 16 with
    // four windows binds 16 and a count of 4.
    if (viewPage_->isSingleMode()) {
        setBoundStreaming(viewPage_->getSingleChannel(), kSinglePortCount);
    } else {
        setBoundStreaming(viewPage_->getStartChannel(),
                          getDivisionModeWindowCount(viewPage_->getDivisionMode()));
    }
}

void MainWindow::streamPort(IfStreamingControl& control, int port) {
    const ViewPortChannelInfo* node = portNode(port);
    if (node == nullptr) {
        return;
    }
    control.setStreaming(port, *node);
    // Sound follows the stream, so a restarted port that holds the page's audio is heard again
    // without a new click.
    if (port == viewPage_->getAudioPort()) {
        control.startAudio(port);
    }
    wakeImageCounter();
}

void MainWindow::startPreView(int port) {
    if (currentMode_ != kLiveViewMode || viewPage_ == nullptr || previewControl_ == nullptr) {
        return;
    }
    if (port == kAllPorts) {
        // The range is bound only when the whole page starts; a single port starts within the
        // range bound before.
        bindPageStreams();
        for (int each = 0; each < kPortCount; ++each) {
            // A port under instant playback keeps its live stream untouched until that window is
            // closed and the port is started again.
            if (!isInstantPlaybackOpen(each)) {
                streamPort(*previewControl_, each);
            }
        }
    } else if (!isInstantPlaybackOpen(port)) {
        streamPort(*previewControl_, port);
    }
    // Sent with -1 for all ports, and also when the one port was passed over because of instant
    // playback.
    emit previewStart(port, 1);
}

void MainWindow::startPreView() {
    startPreView(kAllPorts);
}

void MainWindow::stopPreView(int port) {
    if (currentMode_ != kLiveViewMode) {
        return;
    }
    if (previewControl_ != nullptr) {
        if (port == kAllPorts) {
            previewControl_->stopAllStreaming(false);
        } else {
            previewControl_->stopStreaming(port);
        }
    }
    wakeImageCounter();
    // Sent in live view even without a preview control, so listeners are told of the stop either
    // way.
    emit previewStop(port, 1);
}

void MainWindow::stopPreView() {
    stopPreView(kAllPorts);
}

void MainWindow::startPlayback(int port, int) {
    if (currentMode_ != kPlaybackMode || viewPage_ == nullptr || playbackControl_ == nullptr) {
        return;
    }
    // The clock must have a time before streams open against it, so the first playback begins at
    // the current local time; a clock already set is kept.
    if (playbackControl_->getPlayTime().isNull()) {
        QDateTime now = QDateTime::currentDateTime();
        now.setTimeSpec(Qt::LocalTime);
        playbackControl_->setPlayClock(now);
    }
    // Bound for a single port as well, unlike in startPreView.
    bindPageStreams();
    if (port == kAllPorts) {
        for (int each = 0; each < kPortCount; ++each) {
            streamPort(*playbackControl_, each);
        }
    } else {
        streamPort(*playbackControl_, port);
    }
}

void MainWindow::startPlayback(int port) {
    startPlayback(port, 0);
}

void MainWindow::startPlayback() {
    startPlayback(kAllPorts, 0);
}

void MainWindow::stopPlayback(int port) {
    if (currentMode_ != kPlaybackMode || viewPage_ == nullptr || playbackControl_ == nullptr) {
        return;
    }
    if (port == kAllPorts) {
        playbackControl_->stopAllStreaming(false);
    } else {
        playbackControl_->stopStreaming(port);
    }
    wakeImageCounter();
}

void MainWindow::stopPlayback() {
    stopPlayback(kAllPorts);
}

// The order decides who gets the sound: the playback control in playback mode, else an open
// instant playback window on the port, and only then the live preview.
void MainWindow::setAudio(int port, int on) {
    if (currentMode_ == kPlaybackMode) {
        if (playbackControl_ != nullptr) {
            on != 0 ? playbackControl_->startAudio(port) : playbackControl_->stopAudio(port);
        }
    } else if (isInstantPlaybackOpen(port)) {
        livePlaybackWindows_[port]->setAudioEnabled(on != 0);
    } else if (previewControl_ != nullptr) {
        on != 0 ? previewControl_->startAudio(port) : previewControl_->stopAudio(port);
    }
}

void MainWindow::updateDisplay(int mode) {
    // Rendering is off while the cells are rearranged and on again before the streams restart, so
    // no frame goes to a half-changed division.
    renderEnabled_ = 0;
    if (viewPage_ != nullptr) {
        viewPage_->switchViewDivisionMode(
            mode, 0, currentMode_ == kPlaybackMode ? ViewPagePlayback : ViewPageLivePreview);
        updatePosViewLine(viewPage_);
    }
    renderEnabled_ = 1;
    wakeImageCounter();
    // The new division shows another range of ports, and starting all ports binds that range.
    if (currentMode_ == kPlaybackMode) {
        startPlayback(kAllPorts, 0);
        setupProgressBar();
    } else {
        startPreView(kAllPorts);
    }
}

void MainWindow::updateDisplay() {
    updateDisplay(-1);
}

// The item is not needed: a double click can change between single and divided view, and the full
// start binds the range from the page's present state.
void MainWindow::onReceiveViewPageItemDClick(int) {
    if (currentMode_ == kPlaybackMode) {
        startPlayback(kAllPorts, 0);
        followClipRow();
    } else {
        startPreView(kAllPorts);
    }
}

void MainWindow::onReceivePreviewStreamError(int port) {
    ViewPortChannelInfo* node = portNode(port);
    if (node == nullptr) {
        return;
    }
    const int code = missingStreamCode(node->streamMode);
    // Ends the fallback: an error on the first stream gives 0 and returns, so a port whose first
    // stream fails as well is not restarted in a loop.
    if (code == 0) {
        return;
    }
    writePldLog(1, __FILE__, __LINE__, "MainWindow::onReceivePreviewStreamError",
                "port %d falls back to stream 0", port);
    // Read before the flag is cleared below. A port on stream 2 chosen by the operator gets code
    // 3000003, goes to stream 0 and shows the message; without that choice it falls back silently.
    const bool warn = node->userStreamSelected != 0;
    // Settled before the modal box: its event loop may deliver the port's next error, which must find the
    // port on the first stream and the choice answered.
    node->userStreamSelected = 0;
    node->streamMode = 0;
    if (warn) {
        showMessageBox(tr("Warning"), UiGlobalHolder::getInstance()->getErrorText(code), MessageBoxWarning,
                       nullptr);
    }
    // Comes after the box is closed. The mode may have changed meanwhile, and startPreView checks
    // it again.
    startPreView(port);
}

bool MainWindow::isInstantPlaybackOpen(int port) const {
    // The range test stands first because it guards the array index; a port without a window
    // counts as not open.
    return isViewPort(port) && livePlaybackWindows_[port] != nullptr && livePlaybackWindows_[port]->isOpen();
}
