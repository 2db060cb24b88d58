/*
 * Starts and stops one live camera stream by sending control commands to the live-preview service.
 * A caller sets the frame callback and the camera first, then calls startPreview, which registers
 * the callback, starts the stream and books a preview unit; stopPreview undoes the start and
 * forgets the camera. Both work on the one record that fillRecord fills, where a camera number of
 * -1 means that none is set.
 */
#include "interface/preview_playback/common/IfCameraPreview.h"

#include <QMutexLocker>
#include <QtDebug>

#include "core/CommandArguments.h"
#include "core/CurrentSetupDevice.h"
#include "core/DVRConnectManager.h"
#include "core/IfCommand.h"
#include "core/IfCommandFacade.h"
#include "core/ServiceNumbers.h"

namespace {

constexpr int kSetVideoCallback = 3;
constexpr int kStartPreview = 6;
constexpr int kStopPreview = 7;
constexpr int kNoCamera = -1;
constexpr int32_t kFramePoolEntries = 5;

} // namespace

IfCameraPreview::IfCameraPreview() : commandFacade(std::make_unique<IfCommandFacade>()) {
    connectionManager = DVRConnectManager::getInstance(true);
    if (connectionManager != nullptr) {
        DVRConnectManager::returnInstance();
    }
    clearRecord();
}

IfCameraPreview::~IfCameraPreview() {
    // The stream's user data points into this object.
    if (!unitRecorder.isNull()) {
        stopPreview();
    }
}

int IfCameraPreview::execute(const QUuid& recorder, int op, int service, int id, intptr_t param1,
                             intptr_t param2) {
    return executeOnService(recorder, op, service, id, param1, param2);
}

int IfCameraPreview::send(int option, intptr_t param1, intptr_t param2) {
    IfCommand command(QUuid(), kOpControl, kLivePreviewService, option, param1, param2, this);
    commandFacade->executeCommand(&command, kModeWithWaitCursor);
    return command.result;
}

void IfCameraPreview::setFrameCallback(KyvPreviewFrameCallback callback) {
    frameCallback = callback;
}

// With no camera set, camera 5 is stored and the result is 1. A second call stops the stream,
// leaves no camera set and ignores its own arguments, so it takes a third call to set the next
// camera.
int IfCameraPreview::setPreviewChannel(int camera, QObject* owner, int value) {
    if (stopIfCameraSet()) {
        return 0;
    }
    pair.value = value;
    pair.owner = owner;
    fillRecord(camera, 0);
    return 1;
}

int IfCameraPreview::setPreviewChannelStream(int camera, int stream) {
    if (stopIfCameraSet()) {
        return 0;
    }
    fillRecord(camera, stream);
    return 1;
}

bool IfCameraPreview::stopIfCameraSet() {
    if (record.cameraUid == kNoCamera) {
        return false;
    }
    stopPreview();
    return true;
}

void IfCameraPreview::fillRecord(int camera, int stream) {
    record.cameraUid = camera;
    record.streamNo = stream;
    record.frameBufferCount = kFramePoolEntries;
    record.decodeMode = KYV_PREVIEW_DECODE_VIDEO;
    record.userDefinedData = &pair;
    record.audioEnable = 0;
}

void IfCameraPreview::clearRecord() {
    record = KyvPreviewInfo{};
    record.cameraUid = kNoCamera;
}

int IfCameraPreview::startPreview() {
    QMutexLocker lock(&mutex);
    send(kSetVideoCallback, address(reinterpret_cast<const void*>(frameCallback)), 0);
    const int result = send(kStartPreview, kOneRecord, address(&record));
    // A repeated start while a unit is held ends here, so the unit is counted once and the single
    // release in stopPreview balances it.
    if (result != KYVCODE_S_OKAY || connectionManager == nullptr || !unitRecorder.isNull()) {
        return result;
    }
    const QUuid recorder = currentSetupDevice();
    if (!connectionManager->refPreviewServiceHandleByUUID(recorder)) {
        qDebug("startPreview: no free preview unit");
        // The stream already runs, so the stop is sent directly: stopPreview would take the same
        // non-recursive mutex again and hang. The camera stays set, so the start can be tried
        // again.
        send(kStopPreview, kOneRecord, address(&record));
        record.streamHandle = nullptr;
        return KYVCODE_E_FAILURE;
    }
    unitRecorder = recorder;
    return result;
}

int IfCameraPreview::stopPreview() {
    QMutexLocker lock(&mutex);
    if (record.cameraUid != kNoCamera) {
        send(kStopPreview, kOneRecord, address(&record));
    }
    if (!unitRecorder.isNull()) {
        connectionManager->derefPreviewServiceHandleByUUID(unitRecorder);
        unitRecorder = QUuid();
    }
    clearRecord();
    return 0;
}
