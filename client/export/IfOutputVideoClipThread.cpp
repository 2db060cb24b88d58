/*
 * Runs the playback side of a clip export and feeds the AVI writer from an event loop in its own
 * thread. The openPlayback signal is queued, opens the stored record and, if that succeeds, starts
 * the stream; a failure is reported by signal, a cancel silently. Closing and cancelling may come
 * from another thread, so the opened and cancelled flags are guarded by mutexes. The writer slots
 * follow one file from creation through its frames to deletion and do nothing while fileCreated is
 * false.
 */
#include "export/IfOutputVideoClipThread.h"

#include <QMutexLocker>
#include <QtDebug>

#include "KyvCode.h"
#include "core/IfCommand.h"
#include "core/IfCommandFacade.h"
#include "core/PlaybackRequestMutex.h"
#include "core/ServiceNumbers.h"

namespace {

constexpr int kOneRecord = 1;
constexpr int kPlayForward = 1;
constexpr int kModeAtOnce = IfCommandFacade::kModeWithoutCursor;
constexpr int kModeNormal = 0;

} // namespace

IfOutputVideoClipThread::IfOutputVideoClipThread(DVRConnectManager* manager, IfCommandFacade* facade,
                                                 QObject* parent)
    : QThread(parent), manager(manager), facade(facade) {
    // Queued, so emitting openPlayback only posts an event; the requests then run in the thread
    // this object lives in and do not block the emitter.
    connect(this, &IfOutputVideoClipThread::openPlayback, this, &IfOutputVideoClipThread::onOpenPlayback,
            Qt::QueuedConnection);
    start(QThread::InheritPriority);
}

IfOutputVideoClipThread::~IfOutputVideoClipThread() {
    // Ends the event loop in run() and waits for it to return, because a QThread must not be
    // destroyed while it is still running.
    quit();
    wait();
}

void IfOutputVideoClipThread::run() {
    exec();
}

void IfOutputVideoClipThread::clearState() {
    QMutexLocker cancelLock(&cancelMutex);
    QMutexLocker openLock(&openMutex);
    opened = false;
    cancelled = false;
    fileCreated = false;
}

void IfOutputVideoClipThread::setPlaybackTarget(const QUuid& target, KyvPlaybackInfo* openRecord) {
    recorder = target;
    record = openRecord;
}

int IfOutputVideoClipThread::execute(const QUuid& target, int op, int service, int id, intptr_t param1,
                                     intptr_t param2) {
    QMutexLocker lock(&playbackRequestMutex);
    return executeOnMediaService(manager, target, op, service, id, param1, param2);
}

int IfOutputVideoClipThread::send(int option, intptr_t param1, intptr_t param2, int mode) {
    // The command lives on the stack and its result is read right after the call, so the request
    // has to be finished when executeCommand returns.
    IfCommand command(recorder, kOpControl, kPlaybackService, option, param1, param2, this);
    facade->executeCommand(&command, mode);
    return command.result;
}

// A cancel counts once: whichever of the open and play steps asks first takes it and resets the
// flag.
bool IfOutputVideoClipThread::consumeCancel() {
    QMutexLocker lock(&cancelMutex);
    const bool wasCancelled = cancelled;
    cancelled = false;
    return wasCancelled;
}

void IfOutputVideoClipThread::onOpenPlayback() {
    if (openRecordedMedia()) {
        playRecordedMedia();
    } else {
        qDebug("IfOutputVideoClipThread::OpenFailed");
    }
}

bool IfOutputVideoClipThread::openRecordedMedia() {
    if (consumeCancel()) {
        return false;
    }
    {
        QMutexLocker lock(&openMutex);
        const int result =
            send(KYVOPT_RECORDED_MEDIA_PLAYBACK_OPEN, kOneRecord, reinterpret_cast<intptr_t>(record), kModeAtOnce);
        opened = result == KYVCODE_S_OKAY;
        if (opened) {
            return true;
        }
        // Even though the open did not succeed, this result is answered with a close for the same
        // record before the failure is reported.
        if (result == kOpenNoMediaData) {
            send(KYVOPT_RECORDED_MEDIA_PLAYBACK_CLOSE, kOneRecord, reinterpret_cast<intptr_t>(record), kModeAtOnce);
        } else {
            qDebug("RECORDED_MEDIA_PLAYBACK_OPEN failed!!! %d", result);
        }
    }
    // Emitted after openMutex is released, so a directly connected receiver may call
    // onClosePlayback without deadlocking on it.
    emit openFailed();
    return false;
}

bool IfOutputVideoClipThread::playRecordedMedia() {
    // Catches a cancel that came while the open was running: onCancelExport holds cancelMutex
    // until its close is done, so this check waits for that and then stops.
    if (consumeCancel()) {
        return false;
    }
    QMutexLocker lock(&playMutex);
    // onClosePlayback changes this flag under both mutexes, so holding playMutex keeps a close out
    // until the play request has returned.
    if (!opened) {
        return false;
    }
    const intptr_t stream = reinterpret_cast<intptr_t>(record->streamHandle);
    const int result = send(KYVOPT_RECORDED_MEDIA_PLAYBACK_PLAY, stream, kPlayForward, kModeAtOnce);
    if (result == KYVCODE_S_OKAY) {
        qDebug("Start play recorded media");
        return true;
    }
    qDebug("error code %d", result);
    emit playFailed();
    return false;
}

void IfOutputVideoClipThread::onClosePlayback() {
    // Holding both locks keeps the close from overlapping an open or a play request.
    QMutexLocker openLock(&openMutex);
    QMutexLocker playLock(&playMutex);
    if (!opened) {
        return;
    }
    const int result =
        send(KYVOPT_RECORDED_MEDIA_PLAYBACK_CLOSE, kOneRecord, reinterpret_cast<intptr_t>(record), kModeNormal);
    // After a failed close the flag stays true, so a later call tries again.
    if (result == KYVCODE_S_OKAY) {
        opened = false;
    } else {
        qDebug("playback close failed %d", result);
    }
}

void IfOutputVideoClipThread::onCancelExport() {
    QMutexLocker lock(&cancelMutex);
    cancelled = true;
    onClosePlayback();
}

void IfOutputVideoClipThread::onInitAviObject(unsigned short* path, int pathLength, int width, int height,
                                              int bitsPerSample, int samplesPerSecond, int channels) {
    const bool made = writer.newAVIObject();
    qDebug("newAVIObject %d", made);
    fileCreated = writer.createAVI(path, pathLength, width, height, bitsPerSample, samplesPerSecond, channels);
    if (!fileCreated) {
        // With fileCreated false, the frame slots and onDeleteAviObject skip this file, so the
        // writer object is released here.
        writer.deleteAVIObject(1);
        qDebug("create AVI failed.");
    }
}

void IfOutputVideoClipThread::onDeleteAviObject(int frameRate) {
    if (!fileCreated) {
        return;
    }
    writer.deleteAVIObject(frameRate);
    fileCreated = false;
}

void IfOutputVideoClipThread::onAddVidioFrame(unsigned char* frame) {
    // Without a file the writer is not called at all; a frame it refuses is logged and dropped,
    // and the export goes on.
    if (fileCreated && !writer.addFrame(frame)) {
        qDebug("onAddVidioFrame failed");
    }
}

void IfOutputVideoClipThread::onAddAudioFrame(unsigned char* data, int size) {
    if (fileCreated && !writer.addAudioFrame(data, size)) {
        qDebug("onAddAudioFrame failed");
    }
}
