// The camera status page's preview of the selected camera: the stream, its frame callback and leaving.
#include "setup/camera/UiCameraStatusForm.h"

#include <QFrame>
#include <QTableWidget>

#include "core/CurrentSetupDevice.h"
#include "core/PldLog.h"
#include "interface/preview_playback/FrameStatusImage.h"
#include "setup/SetupAreaOwner.h"
#include "setup/camera/CameraPreviewRenderer.h"
#include "setup/camera/RunningFrameCallback.h"
#include "ui_UiCameraStatusForm.h"

namespace {

constexpr int kStatusPreviewCell = 0;

} // namespace

void UiCameraStatusForm::previewFrameCallback(KyvHandle, KyvUserDefinedData, KyvFrameData* frame) {
    // Counted before the page is looked up, so that a page that goes away waits for this call.
    RunningFrameCallback running(runningFrameCallbacks);
    if (UiCameraStatusForm* page = instance.load()) {
        page->drawFrame(frame);
    }
}

bool UiCameraStatusForm::previewsCurrentRecorder() const {
    std::lock_guard<std::mutex> lock(previewMutex);
    return !previewDevice.isNull() && previewDevice == currentSetupDevice();
}

void UiCameraStatusForm::drawFrame(const KyvFrameData* frame) {
    if (!previewRunning || frame == nullptr || !previewsCurrentRecorder()) {
        return;
    }
    CameraPreviewRenderer* drawing = renderer.load();
    const QRect rect = getPreviewRect();
    if (drawing == nullptr || rect.height() <= 0) {
        return;
    }
    const int status = frameStatusImage(*frame);
    if (status != kPictureFrame) {
        drawing->updateErrorImage(status, rect, false, QString(), kStatusPreviewCell);
    } else if (carriesWholePicture(*frame)) {
        // A record that claims more picture than it carries is dropped.
        drawing->update(static_cast<const uchar*>(frame->data), frame->width, frame->height, rect, false, QString(),
                        kStatusPreviewCell);
    }
}

QRect UiCameraStatusForm::getPreviewRect() const {
    std::lock_guard<std::mutex> lock(previewMutex);
    return previewRect;
}

void UiCameraStatusForm::updatePreviewRect() {
    SetupAreaOwner* owner = SetupAreaOwner::ofMainWindow();
    QFrame* baseFrame = owner != nullptr ? owner->getSetupBaseFrame() : nullptr;
    QRect rect(QPoint(0, 0), QPoint(-1, -1));
    if (baseFrame != nullptr) {
        const QPoint mapped = baseFrame->mapFromGlobal(ui->previewWidget->mapToGlobal(QPoint(0, 0)));
        rect = QRect(mapped, QSize(ui->previewWidget->width(), ui->previewWidget->height()));
    }
    std::lock_guard<std::mutex> lock(previewMutex);
    previewRect = rect;
}

void UiCameraStatusForm::takeRenderer() {
    renderer = rendererSource ? rendererSource() : setupAreaRenderer.bindToSetupArea();
}

void UiCameraStatusForm::onInfoPreviewButtonClicked() {
    writePldLog(kTraceLevel, __FILE__, __LINE__, "UiCameraStatusForm::onInfoPreviewButtonClicked",
                "in on_infoPreviewButton_clicked()");
    if (previewRunning) {
        stopPreview();
    }
    const int camera = currentRowCamera();
    if (camera < 0) {
        return;
    }
    selectedCamera = camera;
    {
        std::lock_guard<std::mutex> lock(previewMutex);
        previewDevice = currentSetupDevice();
    }
    takeRenderer();
    updatePreviewRect();
    preview.setFrameCallback(&UiCameraStatusForm::previewFrameCallback);
    preview.setPreviewChannel(cameraList->records[camera].cameraNumber, this, camera);
    previewRunning = true;
    preview.startPreview();
    // The renderer draws over the preview widget: it must not paint over the picture.
    ui->previewWidget->setUpdatesEnabled(false);
}

void UiCameraStatusForm::stopPreview() {
    previewRunning = false;
    preview.stopPreview();
    ui->previewWidget->setUpdatesEnabled(true);
}

void UiCameraStatusForm::leavePage() {
    {
        std::lock_guard<std::mutex> lock(previewMutex);
        previewDevice = QUuid();
    }
    if (previewRunning) {
        stopPreview();
    }
    renderer = nullptr;
    // A frame callback that took the renderer before it was let go finishes its drawing first.
    RunningFrameCallback::waitForNone(runningFrameCallbacks);
    statusTimer.stop();
    if (searchState != nullptr && searchState->searching) {
        stopIpCamSearch();
    }
}
