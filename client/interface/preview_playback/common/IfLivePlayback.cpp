/*
 * Drives one recorded-media stream of a recorder through control commands: open registers the
 * frame callback, opens the stream and books a playback unit, and close gives up the stream and
 * the unit. Play, pause, step, seek, speed and sound use the stream handle kept in the record and
 * are sent only while the stream is open. The speed step also decides whether whole picture groups
 * or key frames are requested. Commands are carried out in execute, under the media request lock
 * shared across the process.
 */
#include "interface/preview_playback/common/IfLivePlayback.h"

#include <QDateTime>
#include <QMutexLocker>
#include <QThread>
#include <QtDebug>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/CommandArguments.h"
#include "core/DVRConnectManager.h"
#include "core/IfCommand.h"
#include "core/IfCommandFacade.h"
#include "core/PlaybackRequestMutex.h"
#include "core/ServiceNumbers.h"
#include "interface/preview_playback/timeline/WallClockSeconds.h"

namespace {

// From this speed step on only key frames are asked for.
constexpr int kKeyFrameSpeed = 2;

} // namespace

IfLivePlayback::IfLivePlayback(KyvPlaybackMediaCallback frameCallback, int ownerValue)
    : frameCallback(frameCallback), commandFacade(std::make_unique<IfCommandFacade>()), ownerValue(ownerValue) {
    record.cameraId = -1;
    connectionManager = DVRConnectManager::getInstance(true);
    if (connectionManager != nullptr) {
        DVRConnectManager::returnInstance();
    }
}

IfLivePlayback::~IfLivePlayback() {
    // An open stream would keep the recorder's unit, and the recorder could never be disconnected.
    closeIfOpen();
}

int IfLivePlayback::execute(const QUuid& target, int op, int service, int id, intptr_t param1, intptr_t param2) {
    if (connectionManager == nullptr) {
        return 0;
    }
    qDebug() << "---IfGlobalObjects::lockStreamingService---" << "IfLivePlayback::execute";
    // Held until the return, so one request has finished before another player's request reaches
    // the service.
    QMutexLocker requestLock(&playbackRequestMutex);
    const int result = executeOnMediaService(connectionManager, target, op, service, id, param1, param2);
    qDebug("execute ret %d", result);
    qDebug() << "---IfGlobalObjects::unlockStreamingService---" << "IfLivePlayback::execute";
    return result;
}

int IfLivePlayback::send(int option, intptr_t param1, intptr_t param2) {
    IfCommand command(recorder, kOpControl, kPlaybackService, option, param1, param2, this);
    commandFacade->executeCommand(&command, kModeWithWaitCursor);
    return command.result;
}

int IfLivePlayback::sendOnStream(int option, intptr_t value) {
    return send(option, address(record.streamHandle), value);
}

bool IfLivePlayback::registerCallback() {
    qDebug() << "IfLivePlayback" << QThread::currentThreadId();
    const intptr_t callback = address(reinterpret_cast<const void*>(frameCallback));
    // Remembered so that a later open skips the registration; a completed close resets it, and the
    // next open registers again.
    callbackRegistered = send(KYVOPT_RECORDED_MEDIA_PLAYBACK_SET_MEDIA_CALL_BACK, callback, 0) == KYVCODE_S_OKAY;
    return callbackRegistered;
}

int IfLivePlayback::open(int recorderPosition, const KyvPlaybackInfo* source) {
    if (source == nullptr || connectionManager == nullptr) {
        return 0;
    }
    // Set before the first send, because send addresses its commands to this recorder.
    recorder = connectionManager->getDVRIdByIndex(recorderPosition);
    if (!callbackRegistered && !registerCallback()) {
        return 0;
    }
    // Takes back the abort that close sets with 1, before the new open is sent.
    send(KYVOPT_RECORDED_MEDIA_PLAYBACK_SET_ABORT_WAIT, 0, 0);
    record = *source;
    const int result = send(KYVOPT_RECORDED_MEDIA_PLAYBACK_OPEN, kOneRecord, address(&record));
    if (result != KYVCODE_S_OKAY && result != KYVCODE_E_RECORDED_MEDIA_NO_MEDIA_DATA) {
        qDebug("Open failed");
        return 0;
    }
    // The unit is booked only after the recorder accepted the stream. If none is free, the stream
    // is closed again and opened is not set, so close has no unit to release.
    if (!connectionManager->refPlaybackServiceHandleByUUID(recorder)) {
        qDebug("Open failed: no free playback unit");
        closeUnheldStream();
        return 0;
    }
    speed = 0;
    opened = true;
    return 1;
}

void IfLivePlayback::closeUnheldStream() {
    if (send(KYVOPT_RECORDED_MEDIA_PLAYBACK_CLOSE, kOneRecord, address(&record)) == KYVCODE_S_OKAY) {
        record = KyvPlaybackInfo{};
    }
}

void IfLivePlayback::close() {
    // Sent even when nothing is open, ahead of the close itself. If the recorder refuses the
    // close, the unit, the handle and opened are kept, so that a later close can try again.
    send(KYVOPT_RECORDED_MEDIA_PLAYBACK_SET_ABORT_WAIT, 1, 0);
    if (!opened || send(KYVOPT_RECORDED_MEDIA_PLAYBACK_CLOSE, kOneRecord, address(&record)) != KYVCODE_S_OKAY) {
        return;
    }
    connectionManager->derefPlaybackServiceHandleByUUID(recorder);
    record = KyvPlaybackInfo{};
    opened = false;
    callbackRegistered = false;
}

void IfLivePlayback::closeIfOpen() {
    if (opened) {
        close();
    }
}

void IfLivePlayback::pause() {
    if (opened) {
        sendOnStream(KYVOPT_RECORDED_MEDIA_PLAYBACK_PAUSE, 0);
    }
}

bool IfLivePlayback::forward() {
    if (!opened) {
        return false;
    }
    applyDataRequestType();
    return succeeded(KYVOPT_RECORDED_MEDIA_PLAYBACK_PLAY, 0);
}

bool IfLivePlayback::nextFrame() {
    if (!opened) {
        return false;
    }
    // Changes the record only and sends nothing itself. At speed step 3 the next forward finds
    // whole groups where key frames are due and sends the key-frame type again.
    record.dataRequestType = KYV_PLAYBACK_WHOLE_GOPS;
    pause();
    return succeeded(KYVOPT_RECORDED_MEDIA_PLAYBACK_NEXT, 0);
}

bool IfLivePlayback::seek(const KyvTime& time) {
    if (!opened) {
        return false;
    }
    KyvTime target = time;
    return send(KYVOPT_RECORDED_MEDIA_PLAYBACK_SEEK, address(record.streamHandle), address(&target)) ==
           KYVCODE_S_OKAY;
}

bool IfLivePlayback::setSpeedUp() {
    speed = std::min(speed.load() + 1, kFastestSpeed);
    return sendSpeed();
}

bool IfLivePlayback::setSpeedDown() {
    speed = std::max(speed.load() - 1, kSlowestSpeed);
    return sendSpeed();
}

bool IfLivePlayback::sendSpeed() {
    if (!opened) {
        return false;
    }
    applyDataRequestType();
    return succeeded(KYVOPT_RECORDED_MEDIA_PLAYBACK_SET_SPEED, speed.load());
}

void IfLivePlayback::applyDataRequestType() {
    const bool keyFramesOnly = speed >= kKeyFrameSpeed;
    // Nothing is sent while type and speed agree. Going from step 1 to 2 switches to key frames,
    // from 2 to 3 both sides are true and the method returns, and from 2 back to 1 whole groups
    // are requested.
    if (keyFramesOnly == (record.dataRequestType == KYV_PLAYBACK_KEY_FRAMES)) {
        return;
    }
    record.dataRequestType = keyFramesOnly ? KYV_PLAYBACK_KEY_FRAMES : KYV_PLAYBACK_WHOLE_GOPS;
    sendOnStream(KYVOPT_RECORDED_MEDIA_PLAYBACK_SET_DATA_REQ_TYPE, record.dataRequestType);
}

float IfLivePlayback::getSpeedRate() const {
    // Step 3 gives 8.0, step 0 gives 1.0 and step -3 gives 0.125.
    return std::ldexp(1.0F, speed.load());
}

bool IfLivePlayback::startAudio() {
    return opened && succeeded(KYVOPT_RECORDED_MEDIA_PLAYBACK_SET_AUDIO, 1);
}

bool IfLivePlayback::stopAudio() {
    return opened && succeeded(KYVOPT_RECORDED_MEDIA_PLAYBACK_SET_AUDIO, 0);
}

void IfLivePlayback::setUserDefinedData(int value) {
    if (!opened) {
        return;
    }
    ownerValue = value;
    record.userData = reinterpret_cast<KyvUserDefinedData>(static_cast<intptr_t>(value));
    sendOnStream(KYVOPT_SET_USER_DEFINED_DATA, value);
}

const uint8_t* IfLivePlayback::getRecordDaysOfMonth(int year, int month) {
    dayFlags.fill(0);
    // The date also checks the arguments: month 13 makes it invalid, and the cleared flags are
    // returned without a request.
    const QDate second(year, month, 2);
    if (!opened || !second.isValid()) {
        return dayFlags.data();
    }
    KyvRecordStatusInfo status;
    std::memset(&status, 0, sizeof(status));
    status.cameraId = record.cameraId;
    // The month of the 2nd, which no zone offset moves out of the month.
    const QDateTime midnight(second, QTime(0, 0));
    status.time = KyvTime{KYV_TIME_LINUX, static_cast<uint32_t>(WallClockSeconds::fromLocal(midnight)), 0};
    // The result is not looked at: the status was zeroed before, so if the request fills in
    // nothing, the month shows no record days.
    send(KYVOPT_RECORDED_MEDIA_GET_MONTH_STATUS, address(&status), 0);
    std::memcpy(dayFlags.data(), status.status, dayFlags.size());
    return dayFlags.data();
}
