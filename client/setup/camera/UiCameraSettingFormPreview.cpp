// The camera setting page's live preview: the stream, the frame callback, the status images, the region
// image and the overlays it hands to the renderer.
#include "setup/camera/UiCameraSettingForm.h"

#include <QColor>
#include <QEvent>
#include <QFrame>
#include <QtDebug>

#include <iterator>

#include "interface/preview_playback/FrameStatusImage.h"
#include "setup/SetupAreaOwner.h"
#include "setup/camera/CameraPreviewRenderer.h"
#include "setup/camera/RunningFrameCallback.h"
#include "setup/camera/UiCameraBaseTabWidget.h"
#include "setup/camera/UiCameraPreviewScene.h"
#include "ui_UiCameraSettingForm.h"

namespace {

// Marks that the last frame was no status frame; drawStatusImage then draws nothing.
constexpr int kNoPreviewStatus = -1;
constexpr int kCaptureFailedImage = 5;
constexpr int kPreviewCell = 0;
constexpr int kPreviewTickMilliseconds = 1000;
// The result of a request that found the recorder's service busy.
constexpr int kNoServiceHandle = 0;
// The first try plus 60 retries at this spacing keep a refused start going for about 6 seconds.
constexpr int kPreviewStartRetryMilliseconds = 100;
// About the device time-out's tenth: the stops that hold the service end long before.
constexpr int kPreviewStartTries = 60;
// The renderer's slots of rectangles 1 to 9; the detection zone's sub-rectangles go to 6 and 7.
constexpr int kRectangleSlots[] = {1, 2, 3, 4, 5, 9, 2, 0, 8};
constexpr int kFirstSubRectangleSlot = 6;
constexpr int kSecondSubRectangleSlot = 7;
constexpr int kCrossLineA = 21;
constexpr int kCrossLineB = 22;
constexpr int kCrossLineSlotA = 10;
constexpr int kCrossLineSlotB = 11;
// A colour and eight sub-rectangles.
constexpr int kSubRectangleValues = 8;

bool movesPreview(QEvent::Type type) {
    return type == QEvent::Move || type == QEvent::Resize || type == QEvent::Show || type == QEvent::ParentChange;
}

// Four list elements from `first` as rectangles in values 2 to 5 of the item.
void putSubRectangles(VideoOverlayItem& item, const QList<QVariant>& values, int first) {
    // The list must reach index first + 3. The callers pass 1 and 5 after checking for more than
    // eight values, so index 8 is the highest read.
    item.param2 = values[first].toRect();
    item.param3 = values[first + 1].toRect();
    item.param4 = values[first + 2].toRect();
    item.param5 = values[first + 3].toRect();
}

} // namespace

void UiCameraSettingForm::frameCallback(KyvHandle, KyvUserDefinedData, KyvFrameData* frame) {
    // Counted before the page is looked up, so that a page that goes away waits for this call.
    RunningFrameCallback running(runningFrameCallbacks);
    if (UiCameraSettingForm* page = instance.load()) {
        page->drawFrame(frame);
    }
}

// Blocks the GUI thread until the count is zero, so nothing in a frame callback may wait for the
// GUI thread. Called after instance or renderer is cleared, because callbacks that start later
// then find nothing to draw with.
void UiCameraSettingForm::waitForFrameCallbacks() {
    RunningFrameCallback::waitForNone(runningFrameCallbacks);
}

void UiCameraSettingForm::drawFrame(const KyvFrameData* frame) {
    // Reset on each frame, so the first picture after a status image ends its redrawing by the
    // timer.
    previewStatus = kNoPreviewStatus;
    if (imageShown) {
        updateRegionImage();
        return;
    }
    // Loaded once into a local: the GUI thread may clear the member at any moment, but leavePage
    // waits for this call before it returns.
    CameraPreviewRenderer* drawing = renderer.load();
    const QRect rect = getPreviewRect();
    if (!previewRunning || rect.height() <= 0 || drawing == nullptr || frame == nullptr) {
        return;
    }
    const int status = frameStatusImage(*frame);
    if (status != kPictureFrame) {
        // Stored before drawing, since drawStatusImage reads it back, and kept for updatePreview,
        // which draws the same image again each second.
        previewStatus = status;
        drawStatusImage();
        return;
    }
    // A record that claims more picture than it carries is dropped.
    if (carriesWholePicture(*frame)) {
        drawing->update(static_cast<const uchar*>(frame->data), frame->width, frame->height, rect, false, QString(),
                        kPreviewCell);
    }
}

void UiCameraSettingForm::drawStatusImage() {
    CameraPreviewRenderer* drawing = renderer.load();
    const int status = previewStatus.load();
    if (previewRunning && drawing != nullptr && status != kNoPreviewStatus) {
        drawing->updateErrorImage(status, getPreviewRect(), false, QString(), kPreviewCell);
    }
}

void UiCameraSettingForm::updatePreview() {
    updatePreviewRect();
    drawStatusImage();
}

QRect UiCameraSettingForm::getPreviewRect() const {
    std::lock_guard<std::mutex> lock(previewRectMutex);
    return previewRect;
}

void UiCameraSettingForm::updatePreviewRect() {
    SetupAreaOwner* owner = SetupAreaOwner::ofMainWindow();
    QFrame* baseFrame = owner != nullptr ? owner->getSetupBaseFrame() : nullptr;
    // These corners give width and height 0, which drawFrame takes as nowhere to draw.
    QRect rect(QPoint(0, 0), QPoint(-1, -1));
    if (baseFrame != nullptr) {
        // Goes through global coordinates, since the two widgets need not be parent and child.
        // With the origin at (20, 50) and a 400 x 300 scene the rectangle spans x 20 to 419 and y
        // 50 to 349.
        const QPoint origin = baseFrame->mapFromGlobal(ui->previewWidget->mapToGlobal(QPoint(1, 1)));
        const QRectF scene = previewScene->sceneRect();
        rect = QRect(origin, QSize(static_cast<int>(scene.width()), static_cast<int>(scene.height())));
    }
    // The widgets are asked before the lock is taken, so the callback thread waits only for the
    // assignment.
    std::lock_guard<std::mutex> lock(previewRectMutex);
    previewRect = rect;
}

void UiCameraSettingForm::watchPreviewGeometry(bool watch) {
    // Old filters are removed first, so a repeated call leaves no former ancestor watched; a
    // widget destroyed meanwhile has turned its QPointer null.
    for (const QPointer<QWidget>& widget : std::as_const(watchedWidgets)) {
        if (widget != nullptr) {
            widget->removeEventFilter(this);
        }
    }
    watchedWidgets.clear();
    if (!watch) {
        return;
    }
    for (QWidget* widget = ui->previewWidget; widget != nullptr; widget = widget->parentWidget()) {
        widget->installEventFilter(this);
        watchedWidgets.append(widget);
    }
}

bool UiCameraSettingForm::eventFilter(QObject* watched, QEvent* event) {
    if (previewRunning && movesPreview(event->type())) {
        if (event->type() == QEvent::ParentChange) {
            // The preview may have new ancestors, so the chain is walked again from the preview
            // widget up.
            watchPreviewGeometry(true);
        }
        updatePreviewRect();
    }
    return UiFormObject::eventFilter(watched, event);
}

void UiCameraSettingForm::takeRenderer() {
    renderer = rendererSource ? rendererSource() : setupAreaRenderer.bindToSetupArea();
}

int UiCameraSettingForm::currentCameraNumber() const {
    return currentCameraIndex >= 0 ? cameraList->records[currentCameraIndex].cameraNumber : -1;
}

void UiCameraSettingForm::startPreview() {
    if (previewRunning) {
        stopPreview();
    }
    updatePreviewRect();
    watchPreviewGeometry(true);
    cameraPreview.setFrameCallback(&UiCameraSettingForm::frameCallback);
    cameraPreview.setPreviewChannel(currentCameraNumber(), this, currentCameraIndex);
    if (CameraPreviewRenderer* drawing = renderer.load()) {
        drawing->setRegionDrawing(true);
    }
    // Set before the stream starts, because drawFrame drops live frames while it is false and the
    // first one may come at once.
    previewRunning = true;
    streamChosenByTab = false;
    previewStartTries = 0;
    startPreviewStream();
    // The renderer draws the picture into the setup area: the view must not paint over it.
    ui->previewWidget->setUpdatesEnabled(false);
    previewTimer.start(kPreviewTickMilliseconds);
}

// A preview service busy with another request of the recorder (the wall's streams stopping on the way into
// setup) refuses the start at once: the start is tried again shortly, for as long as the page previews.
void UiCameraSettingForm::startPreviewStream() {
    // The counter rises only on a refused start, as the || skips it after a success.
    if (cameraPreview.startPreview() != kNoServiceHandle || ++previewStartTries > kPreviewStartTries) {
        return;
    }
    previewStartTimer.start(kPreviewStartRetryMilliseconds);
}

void UiCameraSettingForm::retryPreviewStart() {
    if (previewRunning) {
        startPreviewStream();
    }
}

void UiCameraSettingForm::stopPreview() {
    // Cleared first, so live frames that still arrive while the stream stops are not drawn and no
    // retry starts it again.
    previewRunning = false;
    previewStartTimer.stop();
    cameraPreview.stopPreview();
    if (CameraPreviewRenderer* drawing = renderer.load()) {
        drawing->setRegionDrawing(false);
        drawing->setVisualRangeMode(false);
    }
    ui->previewWidget->setUpdatesEnabled(true);
    previewScene->resetRegions(true);
    previewTimer.stop();
}

void UiCameraSettingForm::onStreamIndexModified(int streamIndex) {
    if (currentCameraIndex == -1) {
        return;
    }
    // The old stream stops before the channel changes. stopPreview also switched region drawing
    // off, so it is switched on again below.
    if (previewRunning) {
        stopPreview();
    }
    cameraPreview.setPreviewChannelStream(currentCameraNumber(), streamIndex);
    if (CameraPreviewRenderer* drawing = renderer.load()) {
        drawing->setRegionDrawing(true);
    }
    previewRunning = true;
    streamChosenByTab = true;
    cameraPreview.startPreview();
    ui->previewWidget->setUpdatesEnabled(false);
}

void UiCameraSettingForm::setImageShown(bool shown) {
    takeRenderer();
    // Hiding what is already hidden ends here; showing again goes on, so the picture is fetched
    // anew.
    if (shown == imageShown && !shown) {
        return;
    }
    if (shown) {
        {
            // imageShown turns true under the mutex, so a frame callback that sees it fails its
            // try until the fetch is done and draws no half-fetched picture. The block must end
            // before updateRegionImage below, which tries the same non-recursive mutex on this
            // thread.
            std::lock_guard<std::mutex> lock(regionImageMutex);
            imageShown = true;
            fetchRegionImage();
        }
        previewStatus = kNoPreviewStatus;
        updatePreviewRect();
        if (imageShown) {
            updateRegionImage();
        }
    } else {
        imageShown = false;
    }
    if (CameraPreviewRenderer* drawing = renderer.load()) {
        drawing->setVisualRangeMode(false);
    }
}

// The caller holds regionImageMutex. With no camera chosen nothing is requested and the capture
// counts as failed; the active form then gets null, as it does while the preview is not running.
void UiCameraSettingForm::fetchRegionImage() {
    const int camera = currentCameraNumber();
    const bool fetched = camera >= 0 && regionImage.fetchImage(camera);
    captureFailed = !fetched;
    if (UiCameraBaseTabWidget* form = activeForm()) {
        form->setRegionImageData(fetched && previewRunning ? regionImage.getImageData() : nullptr);
    }
    if (CameraPreviewRenderer* drawing = renderer.load()) {
        drawing->setRegionDrawing(true);
    }
}

void UiCameraSettingForm::updateRegionImage() {
    // The frame callback skips a picture that is being fetched.
    std::unique_lock<std::mutex> lock(regionImageMutex, std::try_to_lock);
    CameraPreviewRenderer* drawing = renderer.load();
    if (!lock.owns_lock() || drawing == nullptr) {
        return;
    }
    const QRect rect = getPreviewRect();
    const RegionImageRecord* image = regionImage.getImageData();
    // Null data, or a length outside 1 to KYV_REGION_IMAGE_MAX_SIZE, brings the failure image
    // instead.
    const bool drawable = image->data != nullptr && image->dataLength > 0 &&
                          image->dataLength <= KYV_REGION_IMAGE_MAX_SIZE;
    if (!captureFailed && previewRunning && drawable) {
        drawing->updateVisualRange(image->data, image->dataLength, rect, kPreviewCell);
    } else {
        drawing->updateErrorImage(kCaptureFailedImage, rect, false, QString(), kPreviewCell);
    }
}

void UiCameraSettingForm::onUpdateCrossLine(int id, bool shown, QPolygon line, QList<QVariant> values) {
    CameraPreviewRenderer* drawing = renderer.load();
    if (drawing == nullptr) {
        qDebug("error");
        return;
    }
    VideoOverlayItem item;
    item.visible = shown;
    item.param1 = QVariant::fromValue(line);
    if (!values.isEmpty()) {
        const QColor colour = values.first().value<QColor>();
        // rgba keeps the alpha and rgb is opaque: red with alpha 128 gives 0x80ff0000 here and
        // 0xffff0000 in param3.
        item.param2 = colour.rgba();
        item.param3 = colour.rgb();
    }
    item.param4 = values;
    if (id == kCrossLineA) {
        drawing->setRegionContent(kCrossLineSlotA, item);
    } else if (id == kCrossLineB) {
        drawing->setRegionContent(kCrossLineSlotB, item);
    }
}

void UiCameraSettingForm::onUpdateRect(int id, QRect rect, bool shown, bool colourOnly, QList<QVariant> values) {
    if (values.isEmpty()) {
        return;
    }
    const QColor colour = values.first().value<QColor>();
    VideoOverlayItem item;
    item.visible = shown;
    item.param1 = rect;
    item.param2 = colour.rgba();
    item.param3 = colour.rgb();
    CameraPreviewRenderer* drawing = renderer.load();
    if (drawing == nullptr) {
        qDebug("error");
        return;
    }
    // Ids count from 1 and the table from 0: id 6 takes entry 5, slot 9, and id 8 goes to slot 0.
    // Other ids skip this step.
    if (id >= 1 && id <= static_cast<int>(std::size(kRectangleSlots))) {
        drawing->setRegionContent(kRectangleSlots[id - 1], item);
    }
    item.visible = shown && !colourOnly;
    // With a colour and eight rectangles, values 1 to 4 go to slot 6 and 5 to 8 to slot 7; param1
    // then holds the colour in place of the rectangle.
    const bool subRectangles = values.size() > kSubRectangleValues;
    if (subRectangles) {
        item.param1 = colour.rgb();
        putSubRectangles(item, values, 1);
    }
    drawing->setRegionContent(kFirstSubRectangleSlot, item);
    if (subRectangles) {
        putSubRectangles(item, values, 5);
    }
    drawing->setRegionContent(kSecondSubRectangleSlot, item);
}
