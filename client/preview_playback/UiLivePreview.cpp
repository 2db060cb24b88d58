/*
 * Shows a run of cameras on one small view page and paints their frames through a single renderer.
 * Set-up flows from emitCameras, which announces the cameras to the page, to applyChannels, which
 * takes the records from the page's channel table and hands them to the streaming control; the
 * constructor and setDevice both keep that order. Frames come back through drawChannelEvent, which
 * picks the port's rectangle and draws there. The GUI thread and the SDK's thread share renderer_,
 * so the member is used only under frameDrawMutex.
 */
#include "preview_playback/UiLivePreview.h"

#include <QMutexLocker>

#include "interface/preview_playback/FrameStatusImage.h"
#include "interface/preview_playback/ViewPortChannelTable.h"
#include "interface/shell/FrameDrawMutex.h"
#include "preview_playback/UiViewPageWidget.h"
#include "render/D3DRender.h"
#include "render/IfPreviewStreamingControl.h"
#include "ui_UiLivePreview.h"

namespace {

constexpr int kRendererCells = 36;
constexpr int kCheckIntervalMs = 1500;
// The page layout for the number of cameras: 1, 4, 8, 9 or 16 ports, or 36 for more than 16.
int divisionModeFor(int count) {
    if (count == 1) {
        return 0;
    }
    // A count of zero also lands here and gets the 4-port page.
    if (count <= 4) {
        return 1;
    }
    if (count <= 8) {
        return 4;
    }
    // Exactly 9 is tested between the ranges because it has a layout of its own: 8 cameras give
    // mode 4, 9 give mode 2, 10 to 16 give mode 3, and 17 or more give mode 7.
    if (count == 9) {
        return 2;
    }
    return count <= 16 ? 3 : 7;
}

} // namespace

UiLivePreview::UiLivePreview(const QUuid& uuid, int recorderIndex, int count, int startChannel,
                             KyvPreviewFrameCallback videoCallback, QWidget* parent)
    : QWidget(parent), ui_(std::make_unique<Ui::UiLivePreview>()), uuid_(uuid), count_(count),
      startChannel_(startChannel) {
    ui_->setupUi(this);
    page_ = new UiViewPageWidget(UiViewPageWidget::SmallLivePreviewPage, this);
    // Must be connected before emitCameras runs, since the page learns its cameras only through
    // this signal. Both objects live on the GUI thread, so the slot has finished when the emit
    // returns and applyChannels can read the table straight after.
    connect(this, &UiLivePreview::setCamera, page_, &UiViewPageWidget::setCamera);
    ui_->vLayout->addWidget(page_);
    {
        QMutexLocker lock(&frameDrawMutex);
        renderer_ = std::make_unique<D3DRender>(page_, kRendererCells, true, false);
    }
    control_ = std::make_unique<IfPreviewStreamingControl>(videoCallback, nullptr, nullptr, true);
    checkTimer_.setInterval(kCheckIntervalMs);
    connect(&checkTimer_, &QTimer::timeout, this, &UiLivePreview::onCheckFrame);
    checkTimer_.start();
    emitCameras(recorderIndex);
    control_->setBoundStreaming(0, count);
    applyChannels();
}

// The owner learns first that the preview stops, so that the shared callback drops its frames; the
// streams are stopped before the page and renderer they draw into go.
UiLivePreview::~UiLivePreview() {
    emit stopLivePreview(1);
    checkTimer_.stop();
    // The blocking call that follows needs the control to live in another thread with a running
    // event loop; within one thread Qt would deadlock.
    control_->stopAllStreaming(true);
    // The wait only marks the queue; this returns once the control's thread has run the stop.
    QMetaObject::invokeMethod(
        control_.get(), [] {}, Qt::BlockingQueuedConnection);
    std::unique_ptr<D3DRender> renderer;
    {
        QMutexLocker lock(&frameDrawMutex);
        // drawChannelEvent tests renderer_ before it uses page_, so once the pointer is moved out
        // under the lock a late frame returns early and the page can be deleted.
        renderer = std::move(renderer_);
    }
    delete page_;
    page_ = nullptr;
    renderer.reset();
    control_.reset();
}

// Walks all the ports, not just the first count_, so that ports used by an earlier, larger device
// are cleared with -1 and a null id. With startChannel_ 4 and count_ 3, ports 0, 1 and 2 get
// cameras 4, 5 and 6.
void UiLivePreview::emitCameras(int recorderIndex) {
    for (int port = 0; port < kViewPortCount; ++port) {
        if (port < count_) {
            emit setCamera(recorderIndex, startChannel_ + port, port, uuid_);
        } else {
            emit setCamera(-1, -1, port, QUuid());
        }
    }
}

void UiLivePreview::switchDivisionMode() {
    const int mode = divisionModeFor(count_);
    const int keepStartChannel = mode == 7 ? 0 : 1;
    page_->switchViewDivisionMode(mode, keepStartChannel, ViewPageLivePreview);
}

void UiLivePreview::applyChannels() {
    ViewPortChannelTable* table = page_->getChannelTable();
    if (table == nullptr) {
        return;
    }
    switchDivisionMode();
    // Filled before its address is handed out below. The record is a member, so the address stays
    // valid as long as the widget lives.
    callbackRecord.kind = LivePreviewCallbackRecord::kLivePreview;
    callbackRecord.widget = this;
    for (int port = 0; port < count_ && port < kViewPortCount; ++port) {
        page_->setPortEnabled(port, true);
        // Titles count from 1: port 0 with startChannel_ 4 reads "Camera 5".
        page_->setPortTitle(port, tr("Camera") + QStringLiteral(" %1").arg(startChannel_ + port + 1));
        control_->setStreaming(port, (*table)[static_cast<std::size_t>(port)]);
        control_->setUserDefinedData(port, &callbackRecord);
    }
}

// Points the existing page, renderer and control at other cameras instead of rebuilding them. The
// old streams are told to stop before the page gets the new cameras.
void UiLivePreview::setDevice(const QUuid& uuid, int recorderIndex, int count, int startChannel) {
    uuid_ = uuid;
    count_ = count;
    startChannel_ = startChannel;
    control_->stopAllStreaming(false);
    {
        QMutexLocker lock(&frameDrawMutex);
        renderer_->resetDrawSize(-1);
    }
    emitCameras(recorderIndex);
    applyChannels();
}

void UiLivePreview::drawChannelEvent(const KyvFrameData* frame) {
    if (frame == nullptr) {
        return;
    }
    // Worked out before the lock is taken, as it needs nothing but the frame.
    const int status = frameStatusImage(*frame);
    QMutexLocker lock(&frameDrawMutex);
    // Null once the destructor has taken the renderer; page_ must not be touched after that.
    if (renderer_ == nullptr) {
        return;
    }
    // A lone camera is drawn in port 0 whatever channel number its frame carries; with more
    // cameras the channel is the port index.
    const int port = count_ == 1 ? 0 : frame->channel;
    const QRect rect = page_->getPortGeometry(port, true);
    if (rect.isEmpty()) {
        return;
    }
    if (status != kPictureFrame) {
        drawStatusImage(status, rect);
    } else if (carriesWholePicture(*frame)) {
        // A picture frame that fails this test draws nothing.
        drawPicture(static_cast<const uchar*>(frame->data), frame->width, frame->height, rect);
    }
}

// Runs with frameDrawMutex held and renderer_ set; drawChannelEvent sees to both.
void UiLivePreview::drawPicture(const uchar* picture, int width, int height, const QRect& rect) {
    renderer_->update(picture, width, height, rect, false, QString(), 0);
}

void UiLivePreview::drawStatusImage(int kind, const QRect& rect) {
    renderer_->updateErrorImage(kind, rect, false, QString(), 0);
}

void UiLivePreview::onCheckFrame() {
    const ViewPortChannelTable* table = page_->getChannelTable();
    if (table == nullptr) {
        return;
    }
    for (int port = 0; port < count_ && port < kViewPortCount; ++port) {
        const ViewPortChannelInfo& record = (*table)[static_cast<std::size_t>(port)];
        if (record.cameraEnable == 0 || record.connetOrDisplayMode == 0) {
            // A port without a connected, enabled camera has no stream to report its state, so a
            // status frame is made up here and sent down the normal drawing path. Its channel
            // holds the port index, as drawChannelEvent expects.
            KyvFrameData status{};
            status.channel = static_cast<uint16_t>(port);
            status.frameType = FrameDisabled;
            drawChannelEvent(&status);
        }
    }
}

void UiLivePreview::onReceiveDvrConnected(QUuid uuid) {
    // Other recorders' connections are ignored.
    if (uuid == uuid_) {
        control_->startAllStreaming();
    }
}

void UiLivePreview::onReceivePreviewStreamError(int port) {
    ViewPortChannelTable* table = page_->getChannelTable();
    if (table == nullptr || !isViewPort(port)) {
        return;
    }
    // A reference into the page's own table, so stream mode 0 stays in the port's record after
    // this call and is not just passed to the control once.
    ViewPortChannelInfo& record = (*table)[static_cast<std::size_t>(port)];
    record.streamMode = 0;
    control_->setStreaming(port, record);
}
