#include "main/UiMainWindow.h"

#include <QColor>
#include <QDateTime>
#include <QMutexLocker>
#include <QRegion>
#include <QTimer>

#include <vector>

#include "interface/preview_playback/FrameStatusImage.h"
#include "interface/preview_playback/IfPOSManager.h"
#include "interface/preview_playback/common/IfAudioPlay.h"
#include "interface/search/IfUpdateImageCounter.h"
#include "interface/shell/FrameDrawMutex.h"
#include "interface/shell/UiGlobalHolder.h"
#include "main/MainWindowConstants.h"
#include "preview_playback/LivePreviewCallbackRecord.h"
#include "preview_playback/UiLivePreview.h"
#include "render/D3DRender.h"
#include "render/IfPlaybackStreamingControl.h"

namespace {

constexpr int32_t kNotShownFlag = 0x8000;
constexpr qint64 kRedrawIntervalMs = 500;
constexpr qint64 kPosRedrawGapMs = 2000;
// What a redraw of a port without frames does besides drawing a status image.
constexpr int kRefreshCell = -1;
constexpr int kDrawNothing = 0;
// A live port without a new picture for this long shows that its picture is old.
constexpr qint64 kStalePictureMs = 5000;
// Longer than any drawing of a picture takes.
constexpr int kPortsSettledMs = 200;
// The live audio of every camera.
constexpr int kAudioChannels = 1;
constexpr int kAudioSampleBits = 16;
constexpr int kAudioSampleRate = 8000;

enum RegionSlot { DigitalZoomRegion = 0, ZoomSelectionRegion = 1, SearchRectRegion = 2, MiniMapRegion = 3 };

MainWindow* currentMainWindow() {
    return qobject_cast<MainWindow*>(UiGlobalHolder::getInstance()->getMainWindow());
}

qint64 nowMs() {
    return QDateTime::currentMSecsSinceEpoch();
}

// A stream's user data names a wall port, or else a small live preview's callback record.
bool namesWallPort(KyvUserDefinedData userData) {
    const auto value = reinterpret_cast<intptr_t>(userData);
    return value >= 0 && value < MainWindow::kPortCount;
}

int portOf(KyvUserDefinedData userData) {
    return static_cast<int>(reinterpret_cast<intptr_t>(userData));
}

void drawOnLivePreview(KyvUserDefinedData userData, const KyvFrameData* frame) {
    const auto* record = static_cast<const LivePreviewCallbackRecord*>(userData);
    if (record->kind != LivePreviewCallbackRecord::kLivePreview) {
        return;
    }
    QObject* widget = record->widget;
    if (widget != nullptr && widget->inherits("UiLivePreview")) {
        static_cast<UiLivePreview*>(widget)->drawChannelEvent(frame);
    }
}

// POS text is exactly the record's bytes; the recorder pads it with NULs.
QString posTextOf(const KyvFrameData& frame) {
    const char* bytes = static_cast<const char*>(frame.data);
    qsizetype length = static_cast<qsizetype>(frame.dataSize);
    while (length > 0 && bytes[length - 1] == '\0') {
        --length;
    }
    return QString::fromUtf8(bytes, length);
}

// The renderer reads an overlay's colour as an unsigned ARGB value: a QColor in the variant would read as 0,
// fully transparent.
QVariant overlayColour(int red, int green, int blue, int alpha) {
    return QVariant::fromValue(QColor(red, green, blue, alpha).rgba());
}

VideoOverlayItem zoomSelectionItem(bool visible, const QPointF& topLeft, const QPointF& bottomRight) {
    VideoOverlayItem item;
    item.visible = visible;
    item.param1 = topLeft;
    item.param2 = bottomRight;
    item.param3 = overlayColour(255, 0, 0, 63);
    item.param4 = overlayColour(192, 0, 0, 255);
    item.param5 = 3;
    return item;
}

// The zoom selection or the search rectangle of the port, as the page holds it.
VideoOverlayItem selectionItem(const UiViewPageWidget& page, int port, int region) {
    QPointF topLeft;
    QPointF bottomRight;
    const bool visible = region == SearchRectRegion
                             ? page.getPortCurrentSearchRect(port, &topLeft, &bottomRight)
                             : page.getPortZoomRect(port, &topLeft, &bottomRight);
    return zoomSelectionItem(visible, topLeft, bottomRight);
}

} // namespace

void MainWindow::previewVideoCallback(KyvHandle stream, KyvUserDefinedData userData, KyvFrameData* frame) {
    MainWindow* window = currentMainWindow();
    if (window == nullptr) {
        return;
    }
    if (namesWallPort(userData)) {
        if (window->currentMode_ == kLiveViewMode) {
            window->drawChannelEvent(stream, portOf(userData), frame);
        }
    } else if (!window->livePreviewStopped_) {
        drawOnLivePreview(userData, frame);
    }
}

void MainWindow::previewAudioCallback(KyvHandle stream, KyvUserDefinedData userData, KyvFrameData* frame) {
    MainWindow* window = currentMainWindow();
    if (window != nullptr && window->currentMode_ == kLiveViewMode && namesWallPort(userData)) {
        window->playAudioFrame(stream, portOf(userData), frame);
    }
}

void MainWindow::previewPosCallback(KyvHandle stream, KyvUserDefinedData userData, KyvFrameData* frame) {
    MainWindow* window = currentMainWindow();
    if (window != nullptr && window->currentMode_ == kLiveViewMode && namesWallPort(userData)) {
        window->onPosFrame(stream, portOf(userData), frame);
    }
}

int32_t MainWindow::playbackMediaCallback(KyvHandle stream, KyvUserDefinedData userData,
                                          KyvFramePackageHeader* record) {
    MainWindow* window = currentMainWindow();
    if (window == nullptr || record == nullptr || window->currentMode_ != kPlaybackMode ||
        !namesWallPort(userData)) {
        return 0;
    }
    const int port = portOf(userData);
    const KyvFrameData* frame = &record->header;
    switch (frame->frameType) {
    case KYV_FRAME_TYPE_NONE:
    case KYV_FRAME_TYPE_KEY:
    case KYV_FRAME_TYPE_PREDICTED:
        window->drawChannelEvent(stream, port, frame);
        break;
    case KYV_FRAME_TYPE_AUDIO:
        window->playAudioFrame(stream, port, frame);
        break;
    case KYV_FRAME_TYPE_POS:
        window->onPosFrame(stream, port, frame);
        break;
    case KYV_FRAME_TYPE_END:
        window->onPlaybackEnd(stream, port, frame);
        break;
    default:
        break;
    }
    return 0;
}

UiViewPageWidget* MainWindow::takeDrawingPage(bool* visualSearch) {
    *visualSearch = false;
    {
        const QMutexLocker lock(&visualSearchMutex_);
        if (visualSearchWindow_ != nullptr && visualSearchView_ != nullptr && !visualSearchViewClosing_) {
            ++visualSearchViewUsers_;
            *visualSearch = true;
            return visualSearchView_;
        }
    }
    return viewPage_;
}

void MainWindow::releaseDrawingPage(bool visualSearch) {
    if (visualSearch) {
        const QMutexLocker lock(&visualSearchMutex_);
        --visualSearchViewUsers_;
    }
}

void MainWindow::drawChannelEvent(KyvHandle, int port, const KyvFrameData* frame) {
    drawPortFrame(port, frame, 0);
}

// `drawnSignature` is what the port shows once this frame is drawn (0: not a status image the counter keeps).
// It is noted under the draw lock, so a picture drawn by another thread never passes for the status image.
void MainWindow::drawPortFrame(int port, const KyvFrameData* frame, quint64 drawnSignature) {
    if (frame == nullptr || closing_ || renderEnabled_ == 0 || !isViewPort(port)) {
        return;
    }
    bool visualSearch = false;
    UiViewPageWidget* page = takeDrawingPage(&visualSearch);
    KyvFrameData record = *frame;
    if (record.frameType == KYV_FRAME_TYPE_NONE) {
        if (!visualSearch) {
            releaseDrawingPage(visualSearch);
            return;
        }
        record.frameType = FrameNoData;
    }
    const int status = frameStatusImage(record);
    if (page == nullptr || (status == kPictureFrame && !carriesWholePicture(record))) {
        releaseDrawingPage(visualSearch);
        return;
    }
    // Only a frame of the stream tells where it stands: a status image the wall draws carries no time.
    if (record.time.high != 0 && currentMode_ == kPlaybackMode && playbackControl_ != nullptr) {
        playbackControl_->setChannelTime(port, record.time);
    }
    // A picture of another time than the play clock's (the recording resumes far from it) is not shown.
    if (status == kPictureFrame && !visualSearch && currentMode_ == kPlaybackMode && playbackControl_ != nullptr &&
        playbackControl_->showsNoData(port)) {
        releaseDrawingPage(visualSearch);
        return;
    }
    // The page's widgets belong to the GUI thread: what it published of them, read under the draw lock, so a
    // picture drawn after the wall's redraw of a settled layout goes to the settled place.
    PortCellTable::Cell cell;
    {
        const QMutexLocker lock(&frameDrawMutex);
        cell = page->portCells().cell(port);
        const QRect& rect = cell.videoArea;
        const bool selected = cell.selected;
        // A live frame that passed the mode check just before setup was entered arrives after the renderer
        // moved to the setup area: it would land on the setup page.
        if (renderer_ != nullptr && setupAreaRenderer_) {
            releaseDrawingPage(visualSearch);
            return;
        }
        // A picture that came while the counter chose the no-data image stays.
        if (record.frameType == FrameNoData && !visualSearch && currentMode_ == kPlaybackMode &&
            playbackPortKind(port) != FrameNoData) {
            releaseDrawingPage(visualSearch);
            return;
        }
        if (renderer_ != nullptr) {
            const QString text = getCellOverlayText(port, rect);
            if (status == kPictureFrame) {
                renderer_->update(static_cast<const uchar*>(record.data), record.width, record.height, rect,
                                  selected, text, port);
            } else {
                renderer_->updateErrorImage(status, rect, selected, text, port);
            }
        }
        drawnStatus_[port] = drawnSignature;
    }
    if (status == kPictureFrame) {
        lastPictureTimes_[port] = nowMs();
        if (record.motion != 0) {
            motionMask_ |= quint64{1} << port;
        }
    }
    if (cell.videoArea.height() > 0) {
        lastRedrawTimes_[port] = nowMs();
    }
    releaseDrawingPage(visualSearch);
}

void MainWindow::playAudioFrame(KyvHandle, int, const KyvFrameData* frame) {
    if (frame == nullptr || frame->data == nullptr || frame->dataSize == 0 || closing_) {
        return;
    }
    IfAudioPlay* player = twoWayAudioPlayer();
    player->setAudioFormat(kAudioChannels, kAudioSampleBits, kAudioSampleRate);
    player->writeData(static_cast<const char*>(frame->data), static_cast<int>(frame->dataSize));
}

void MainWindow::onPosFrame(KyvHandle, int port, const KyvFrameData* frame) {
    if (frame != nullptr && frame->data != nullptr && frame->dataSize != 0 && !closing_) {
        addPosText(port, posTextOf(*frame));
    }
}

void MainWindow::addPosText(int port, const QString& text) {
    IfPOSManager* manager = takePosManager(port);
    if (manager == nullptr) {
        return;
    }
    {
        const QMutexLocker lock(&posManagerMutex_);
        manager->addPosData(text);
    }
    updatePos(port);
}

void MainWindow::onPlaybackEnd(KyvHandle, int port, const KyvFrameData* frame) {
    if (frame == nullptr || closing_ || renderEnabled_ == 0 || currentMode_ != kPlaybackMode ||
        playbackControl_ == nullptr) {
        return;
    }
    {
        const QMutexLocker lock(&visualSearchMutex_);
        if (visualSearchWindow_ != nullptr) {
            return;
        }
    }
    playbackControl_->continueStreaming(port);
}

QString MainWindow::getCellOverlayText(int port, const QRect& rect) {
    if (!isViewPort(port)) {
        return QString();
    }
    const QMutexLocker lock(&overlayTextMutex_);
    IfPOSManager* manager = posManagers_[port];
    if (manager == nullptr || manager->getLineCount() == 0) {
        return QString();
    }
    const QString text = manager->getDisplayText();
    if (text.isEmpty() || renderer_ == nullptr) {
        return text;
    }
    return renderer_->fitTextToRect(text, rect);
}

qint64 MainWindow::getPortRedrawTime(int port) const {
    return isViewPort(port) ? lastRedrawTimes_[port].load() : 0;
}

bool MainWindow::portsSettled() const {
    return presentedAreaTimer_ == nullptr || !presentedAreaTimer_->isActive();
}

void MainWindow::drawStatusFrame(int port, int frameType, quint64 drawnSignature) {
    KyvFrameData status{};
    status.channel = static_cast<uint16_t>(port);
    status.frameType = static_cast<uint32_t>(frameType);
    drawPortFrame(port, &status, drawnSignature);
}

void MainWindow::refreshCell(const PortCellTable::Cell& cell, int port) {
    const QMutexLocker lock(&frameDrawMutex);
    if (renderer_ != nullptr && !setupAreaRenderer_) {
        renderer_->refresh(cell.videoArea, cell.selected, getCellOverlayText(port, cell.videoArea), port);
    }
}

int MainWindow::portRedrawKind(const UiViewPageWidget& page, int port) const {
    if (page.getPageKind() == UiViewPageWidget::VisualSearchPage) {
        // A cell without a slice would keep the picture of the level before.
        return port < visualSearchThumbnails_ ? kRefreshCell : FrameNoData;
    }
    const ViewPortChannelTable* table = page.getChannelTable();
    if (table == nullptr) {
        return kRefreshCell;
    }
    const ViewPortChannelInfo& node = (*table)[static_cast<std::size_t>(port)];
    if (currentMode_ == kLiveViewMode) {
        if (node.cameraEnable == 0) {
            return FrameDisabled;
        }
        if (node.livePlayback != 0) {
            // The port's instant playback draws it.
            return kDrawNothing;
        }
        return node.connetOrDisplayMode == ViewPortChannelInfo::kConnect ? livePortKind(port) : FrameDisplay;
    }
    if (currentMode_ == kPlaybackMode) {
        if ((node.connetOrDisplayMode & kNotShownFlag) != 0) {
            return FrameDisplay;
        }
        return node.NVR_CH_ID != -1 ? playbackPortKind(port) : FrameDisabled;
    }
    return kDrawNothing;
}

quint64 MainWindow::statusSignature(int kind, const QRect& rect, bool selected) {
    // Never 0, which stands for a cell that shows something else.
    return qHashMulti(0, kind, rect.x(), rect.y(), rect.width(), rect.height(), selected) | 1U;
}

int MainWindow::livePortKind(int port) const {
    const qint64 lastPicture = lastPictureTimes_[port];
    return lastPicture != 0 && nowMs() - lastPicture >= kStalePictureMs ? FrameNoData : kRefreshCell;
}

// Until its stream brings a picture, a playback port would go on showing the live picture it had; where
// nothing is recorded for the play time, the picture it had is of another time.
int MainWindow::playbackPortKind(int port) const {
    const bool noData =
        lastPictureTimes_[port] == 0 || (playbackControl_ != nullptr && playbackControl_->showsNoData(port));
    return noData ? FrameNoData : kRefreshCell;
}

// In playback a port shows the no-data image until its stream brings a picture. In live view a port whose
// stream brings nothing shows it once the stale time has passed from the switch on: the cell still holds the
// other mode's last picture, which would otherwise stay as long as the stream does not start.
void MainWindow::forgetPictureTimes(int mode) {
    const qint64 from = mode == kLiveViewMode ? nowMs() : 0;
    for (std::atomic<qint64>& time : lastPictureTimes_) {
        time = from;
    }
}

// The drawn status goes with the draw size under one lock: a status image the counter drew just before must
// not stay noted as shown once its cell is emptied.
void MainWindow::clearPortDrawing(int port) {
    {
        const QMutexLocker lock(&frameDrawMutex);
        if (renderer_ != nullptr) {
            renderer_->resetDrawSize(port);
        }
        for (int cleared = 0; cleared < kPortCount; ++cleared) {
            if (port < 0 || cleared == port) {
                drawnStatus_[cleared] = 0;
            }
        }
    }
    wakeImageCounter();
}

void MainWindow::updateChannel(int port) {
    if (closing_ || renderEnabled_ == 0 || !isViewPort(port)) {
        return;
    }
    bool visualSearch = false;
    UiViewPageWidget* page = takeDrawingPage(&visualSearch);
    const PortCellTable::Cell cell = page != nullptr ? page->portCells().cell(port) : PortCellTable::Cell{};
    if (cell.videoArea.height() <= 0) {
        releaseDrawingPage(visualSearch);
        return;
    }
    const int kind = portRedrawKind(*page, port);
    if (kind == kRefreshCell) {
        refreshCell(cell, port);
    } else if (kind != kDrawNothing) {
        drawStatusFrame(port, kind, statusSignature(kind, cell.videoArea, cell.selected));
    }
    lastRedrawTimes_[port] = nowMs();
    releaseDrawingPage(visualSearch);
}

void MainWindow::updatePos(int port) {
    if (!isViewPort(port)) {
        return;
    }
    const QMutexLocker lock(&redrawTimeMutex_);
    if (nowMs() - lastRedrawTimes_[port] > kPosRedrawGapMs) {
        updateChannel(port);
    }
}

void MainWindow::updateCheck() {
    bool visualSearch = false;
    bool streaming = false;
    UiViewPageWidget* page = takeDrawingPage(&visualSearch);
    if (page != nullptr) {
        const QMutexLocker lock(&redrawTimeMutex_);
        for (int port = 0; port < kPortCount; ++port) {
            const PortCellTable::Cell cell = page->portCells().cell(port);
            if (!cell.visible) {
                continue;
            }
            const int kind = portRedrawKind(*page, port);
            const qint64 since = nowMs() - lastRedrawTimes_[port];
            if (kind == kRefreshCell) {
                streaming = true;
                if (since >= kRedrawIntervalMs || since < 0) {
                    updateChannel(port);
                }
            } else if (kind != kDrawNothing &&
                       drawnStatus_[port] != statusSignature(kind, cell.videoArea, cell.selected)) {
                updateChannel(port);
            }
        }
    }
    releaseDrawingPage(visualSearch);
    // A status image stays as drawn until the port changes, which wakes the counter.
    if (imageCounter_ != nullptr) {
        imageCounter_->setPacing(streaming);
    }
}

void MainWindow::wakeImageCounter() {
    if (imageCounter_ != nullptr) {
        imageCounter_->wake();
    }
}

// A picture drawn while the page moved its ports may land at a port's old place, over a title bar or across
// another port that is there now: once the ports have settled in a new layout the whole wall is drawn again.
void MainWindow::onPortCellsPublished() {
    wakeImageCounter();
    if (presentedAreaTimer_ == nullptr) {
        presentedAreaTimer_ = new QTimer(this);
        presentedAreaTimer_->setSingleShot(true);
        presentedAreaTimer_->setInterval(kPortsSettledMs);
        connect(presentedAreaTimer_, &QTimer::timeout, this, &MainWindow::keepPresentedInVideoAreas);
    }
    presentedAreaTimer_->start();
}

// Outside the video areas nothing presented stays; after a change of the layout nothing presented stays at
// all, and every port draws itself anew (a port with nothing to draw shows the page beneath).
void MainWindow::keepPresentedInVideoAreas() {
    bool visualSearch = false;
    UiViewPageWidget* page = takeDrawingPage(&visualSearch);
    if (page == nullptr || visualSearch) {
        releaseDrawingPage(visualSearch);
        return;
    }
    std::vector<QRect> areas(kPortCount);
    QRegion videoAreas;
    for (int port = 0; port < kPortCount; ++port) {
        const PortCellTable::Cell cell = page->portCells().cell(port);
        if (cell.visible) {
            areas[static_cast<std::size_t>(port)] = cell.videoArea;
            videoAreas += cell.videoArea;
        }
    }
    const bool newLayout = areas != settledAreas_;
    {
        const QMutexLocker lock(&frameDrawMutex);
        if (renderer_ != nullptr && !setupAreaRenderer_) {
            renderer_->keepPresentedWithin(newLayout ? QRegion() : videoAreas);
        }
    }
    releaseDrawingPage(visualSearch);
    if (newLayout) {
        settledAreas_ = std::move(areas);
        redrawEveryPort();
    }
}

// A status image stays as drawn while its port keeps its place, and a streaming port waits for its pacing:
// both forget what they showed and the counter's check draws them now.
void MainWindow::redrawEveryPort() {
    for (int port = 0; port < kPortCount; ++port) {
        drawnStatus_[port] = 0;
        lastRedrawTimes_[port] = 0;
    }
    updateCheck();
}

void MainWindow::onUpdateDPTZ(UiViewPageWidget* page, int port) {
    if (page == nullptr) {
        return;
    }
    QPointF origin;
    QPointF extent;
    VideoOverlayItem zoom;
    zoom.visible = page->getPortZoomState(port, &origin, &extent);
    zoom.param1 = origin;
    zoom.param2 = extent;
    const VideoOverlayItem selection = selectionItem(*page, port, ZoomSelectionRegion);
    VideoOverlayItem miniMap;
    miniMap.visible = page->isPortZoomActive(port);
    miniMap.param1 = overlayColour(255, 0, 0, 255);
    miniMap.param2 = overlayColour(192, 32, 32, 255);
    miniMap.param3 = overlayColour(255, 255, 255, 127);
    miniMap.param4 = overlayColour(255, 255, 255, 255);
    miniMap.param5 = 2;
    const QMutexLocker lock(&frameDrawMutex);
    if (renderer_ != nullptr) {
        renderer_->setCellRegionContent(port, DigitalZoomRegion, zoom);
        renderer_->setCellRegionContent(port, ZoomSelectionRegion, selection);
        renderer_->setCellRegionContent(port, MiniMapRegion, miniMap);
    }
}

void MainWindow::onShowZoomRect(UiViewPageWidget* page, int port) {
    showSelection(page, port, ZoomSelectionRegion);
}

void MainWindow::onShowSearchRect(UiViewPageWidget* page, int port) {
    showSelection(page, port, SearchRectRegion);
}

void MainWindow::showSelection(UiViewPageWidget* page, int port, int region) {
    if (page == nullptr) {
        return;
    }
    const VideoOverlayItem selection = selectionItem(*page, port, region);
    {
        const QMutexLocker lock(&frameDrawMutex);
        if (renderer_ != nullptr) {
            renderer_->setCellRegionContent(port, region, selection);
        }
    }
    redrawPortOverlays(*page, port);
}

// A paused or still stream brings no picture that would draw what the operator drags: the cell is drawn
// again from the picture it shows.
void MainWindow::redrawPortOverlays(const UiViewPageWidget& page, int port) {
    if (closing_ || renderEnabled_ == 0 || !isViewPort(port)) {
        return;
    }
    bool visualSearch = false;
    UiViewPageWidget* drawn = takeDrawingPage(&visualSearch);
    if (drawn == &page) {
        const PortCellTable::Cell cell = page.portCells().cell(port);
        if (cell.visible && cell.videoArea.height() > 0) {
            refreshCell(cell, port);
        }
    }
    releaseDrawingPage(visualSearch);
}
