/*
 * Runs one day search at a time against a recorder's playback service and reports the outcome by
 * signal. Calls from the row only emit signals; queued connections bring them to this object's own
 * event loop, where a request is first stored and then started. The SDK's callback posts the
 * answer to the same loop, which reads it into the caller's slot and list and emits
 * searchCompleted or serverBusy. stateMutex covers the search state and the recorder reference,
 * while a separate draining flag lets work queued before a stop fall through.
 */
#include "interface/preview_playback/timeline/IfProgressBarItemThread.h"

#include <QDebug>
#include <QMutexLocker>
#include <QTimer>

#include "core/DVRConnectManager.h"
#include "core/IfCommandFacade.h"
#include "core/PlaybackLog.h"
#include "core/PlaybackRequestMutex.h"
#include "core/ServiceNumbers.h"
#include "interface/preview_playback/timeline/TimeLineAnswerReader.h"
#include "interface/preview_playback/timeline/TimeLineSearchOwners.h"
#include "interface/preview_playback/timeline/WallClockSeconds.h"

namespace {

constexpr int kLevelDebug = 1;
constexpr int kLevelError = 3;
constexpr int kControlSetCallback = 38;
constexpr int kControlStartSearch = 39;
constexpr int kControlStopSearch = 41;
constexpr int kSecondsPerDay = 86400;
constexpr uint32_t kEndOfDayFraction = 500;
constexpr int kBusyDelayMs = 500;

} // namespace

#define BAR_LOG(level, function, ...) \
    writePlaybackLog(kPlaybackLogBar, level, __LINE__, "IfProgressBarItemThread::" function, __VA_ARGS__)

IfProgressBarItemThread::IfProgressBarItemThread(QObject* parent, KyvEventSearchCallback callback)
    : commandFacade(std::make_unique<IfCommandFacade>()), searchCallback(callback) {
    qRegisterMetaType<KyvCode>("KyvCode");
    connectionManager = DVRConnectManager::getInstance(true);
    if (connectionManager != nullptr) {
        DVRConnectManager::returnInstance();
        connect(connectionManager, &DVRConnectManager::deviceDisconnecting, this,
                &IfProgressBarItemThread::onDvrDisconnected, Qt::QueuedConnection);
    }
    bufferDescriptor.size = SnapshotResult::kBufferSize;
    searchRequest.windowCount = 1;
    searchRequest.indexBuffer = &bufferDescriptor;
    searchRequest.windows = &timeRange;
    searchRequest.userData = &userData;
    resultDescriptor.thread = this;
    userData.thread = this;
    userData.result = &resultDescriptor;
    // These connections are queued, so the slots run on this thread's loop in the order one caller
    // emitted the signals; getSnapshot and the stop calls depend on that order.
    connect(this, &IfProgressBarItemThread::internalWaitCmdProcess, this,
            &IfProgressBarItemThread::onInternalWaitCmdProcess, Qt::QueuedConnection);
    connect(this, &IfProgressBarItemThread::internalSetSearch, this, &IfProgressBarItemThread::onInternalSetSearch,
            Qt::QueuedConnection);
    connect(this, &IfProgressBarItemThread::internalStartSearch, this,
            &IfProgressBarItemThread::onInternalStartSearch, Qt::QueuedConnection);
    connect(this, &IfProgressBarItemThread::internalStopSearch, this, &IfProgressBarItemThread::onInternalStopSearch,
            Qt::QueuedConnection);
    connect(this, &IfProgressBarItemThread::internalTerminateSearch, this,
            &IfProgressBarItemThread::onInternalTerminateSearch, Qt::QueuedConnection);
    connect(this, &IfProgressBarItemThread::receiveSnapshotResult, this,
            &IfProgressBarItemThread::onReceiveSnapshotResult, Qt::QueuedConnection);
    // The thread runs its own loop and lives on it, so it cannot be a child: the parent deletes it instead.
    if (parent != nullptr)
        parentConnection = connect(parent, &QObject::destroyed, parent, [this] { delete this; });
    // QThread's default run() enters an event loop, and moving the object there makes the queued
    // slots run on it. The move has to come from the thread the object lives in so far, the
    // creating one.
    start();
    moveToThread(this);
}

// Must run on a thread other than its own, since wait() cannot wait for itself. Once the loop has
// ended no slot can run. The stop comes before close(), which clears the recorder the stop is sent
// to.
IfProgressBarItemThread::~IfProgressBarItemThread() {
    disconnect(parentConnection);
    setDraining();
    quit();
    wait();
    QMutexLocker lock(&stateMutex);
    stopRunningSearch();
    close();
    // A finished search leaves its owner entry in place; were it kept, a later row at the same
    // address would pass for the owner.
    TimeLineSearchOwners::forget(this);
}

// Returns the id before anything has been asked; searchCompleted and serverBusy carry it back. The
// slot and list are kept as bare pointers and filled later on the thread's loop, so they must
// outlive the search.
QUuid IfProgressBarItemThread::getSnapshot(quint64 time, int camera, int value, SnapshotResult* slot,
                                           const QUuid& recorder, QList<TimeLinePeriod>* list) {
    BAR_LOG(kLevelDebug, "getSnapshot", "Enter, camera=%d", camera);
    const QUuid id = QUuid::createUuid();
    emit internalSetSearch(id, time, camera, value, slot, recorder, list);
    emit internalStartSearch();
    return id;
}

// The flag takes effect at once, so requests and answers already queued are skipped. The stop
// itself is queued, and behind it the step that lifts the flag, so a getSnapshot made after this
// call is handled normally.
void IfProgressBarItemThread::stopSearch() {
    BAR_LOG(kLevelDebug, "stopSearch", "Stop, camera=%d", searchCamera.load());
    setDraining();
    emit internalStopSearch();
    emit internalWaitCmdProcess();
}

void IfProgressBarItemThread::terminateSearch() {
    BAR_LOG(kLevelDebug, "terminateSearch", "Terminate, camera=%d", searchCamera.load());
    setDraining();
    emit internalTerminateSearch();
    emit internalWaitCmdProcess();
}

int IfProgressBarItemThread::execute(const QUuid& recorder, int op, int service, int id, intptr_t param1,
                                     intptr_t param2) {
    QMutexLocker requestLock(&playbackRequestMutex);
    return executeOnMediaService(connectionManager, recorder, op, service, id, param1, param2);
}

void IfProgressBarItemThread::onInternalWaitCmdProcess() {
    QMutexLocker lock(&flagMutex);
    draining = false;
    requestId = QUuid();
}

void IfProgressBarItemThread::onInternalSetSearch(QUuid id, quint64 time, int camera, int value,
                                                  SnapshotResult* slot, QUuid recorder,
                                                  QList<TimeLinePeriod>* list) {
    if (recorder.isNull() || isDraining())
        return;
    // Cuts the time down to midnight of its day: 1700000000 modulo 86400 is 80000, so the day
    // starts at 1699920000 and the window below ends at 1700006399.
    const quint64 dayStart = time - time % kSecondsPerDay;
    QMutexLocker lock(&stateMutex);
    // There is one request record and the running search still uses it, so nothing is overwritten
    // and the new id gets a serverBusy. The start signal that follows finds the state not open and
    // returns.
    if (currentState == kStateSearching) {
        lock.unlock();
        reportBusyLater(id, WallClockSeconds::toLocal(static_cast<qint64>(dayStart)));
        return;
    }
    if (recorder != currentRecorder) {
        close();
        currentRecorder = recorder;
    }
    if (!referenced) {
        if (connectionManager != nullptr && connectionManager->getDvrConnectionInfoByUUID(recorder).connected)
            open();
        if (!referenced)
            return;
    } else {
        currentState = kStateOpen;
    }
    requestId = id;
    currentSlot = slot;
    currentList = list;
    resultDescriptor.slot = slot;
    resultDescriptor.list = list;
    searchRequest.cameraId = camera;
    searchCamera = camera;
    searchRequest.secondaryId = value;
    timeRange.beginTime = {0, static_cast<uint32_t>(dayStart), 0};
    timeRange.endTime = {0, static_cast<uint32_t>(dayStart + kSecondsPerDay - 1), kEndOfDayFraction};
    // The callback reads the answer's length from this same field, so the full capacity is set
    // again before each request.
    bufferDescriptor.size = SnapshotResult::kBufferSize;
    bufferDescriptor.buffer = slot != nullptr ? slot->buffer : nullptr;
}

void IfProgressBarItemThread::onInternalStartSearch() {
    if (isDraining())
        return;
    QMutexLocker lock(&stateMutex);
    const int camera = searchRequest.cameraId;
    if (currentState != kStateOpen) {
        BAR_LOG(kLevelError, "onInternalStartSearch", "not open state, camera=%d, state=%d", camera, currentState);
        return;
    }
    // open() sets the open state even when it took no reference, so the state alone does not prove
    // that the service can be used.
    if (!referenced)
        return;
    const int callbackResult = sendControl(kControlSetCallback, reinterpret_cast<intptr_t>(searchCallback));
    qDebug() << "IfProgressBarItemThread::onInternalStartSearch" << "set callback. camera=" << camera
             << callbackResult;
    if (callbackResult != KYVCODE_S_OKAY) {
        // failStart locks stateMutex itself and the mutex is not recursive, so holding it here
        // would deadlock.
        lock.unlock();
        failStart(callbackResult, "cmd1 busy, camera=%d", "cmd1 failed, camera=%d, ret=%d");
        return;
    }
    // The request runs inside the owners' lock and records this row on success. Locks are taken in
    // the order stateMutex, then the owners' mutex; the stop path keeps the same order.
    const int startResult = TimeLineSearchOwners::start(currentRecorder, this, [this] {
        return sendControl(kControlStartSearch, reinterpret_cast<intptr_t>(&searchRequest));
    });
    qDebug() << "IfProgressBarItemThread::onInternalStartSearch" << "search start. camera=" << camera
             << startResult;
    if (startResult == KYVCODE_S_OKAY) {
        // An answer may already have reached the callback, but its slot is queued on this same
        // loop and cannot run before this one returns, so it finds the searching state.
        currentState = kStateSearching;
        BAR_LOG(kLevelDebug, "onInternalStartSearch", "start search, camera=%d", camera);
        return;
    }
    lock.unlock();
    failStart(startResult, "cmd2 busy, camera=%d", "cmd2 failed, camera=%d, ret=%d");
}

// Call without stateMutex held. The service reference stays, so a later request can go from done
// back to open. busyText formats the camera, failedText the camera and the result.
void IfProgressBarItemThread::failStart(int result, const char* busyText, const char* failedText) {
    const int camera = searchRequest.cameraId;
    {
        QMutexLocker lock(&stateMutex);
        currentState = kStateDone;
    }
    if (result == KYVCODE_E_COMMAND_BUSY) {
        BAR_LOG(kLevelDebug, "onInternalStartSearch", busyText, camera);
        reportBusyLater(requestId, requestedDay());
        return;
    }
    BAR_LOG(kLevelError, "onInternalStartSearch", failedText, camera, result);
    // The row waits for an answer of every started day: without one it would never ask again.
    emit searchCompleted(requestId, result);
}

void IfProgressBarItemThread::onInternalStopSearch() {
    QMutexLocker lock(&stateMutex);
    stopRunningSearch();
}

void IfProgressBarItemThread::onInternalTerminateSearch() {
    QMutexLocker lock(&stateMutex);
    stopRunningSearch();
    close();
}

void IfProgressBarItemThread::onDvrDisconnected(QUuid recorder) {
    {
        QMutexLocker lock(&stateMutex);
        if (recorder != currentRecorder)
            return;
        close();
    }
    emit dvrDisconnected(recorder);
}

// Only checks the record and copies its values into a queued signal: by the time the loop handles
// it, the shared descriptors may already describe another request.
void IfProgressBarItemThread::onReceiveCallback(KyvCode code, const KyvEventSearchInfo* record, int) {
    if (isDraining())
        return;
    if (record == nullptr || record->userData == nullptr || record->indexBuffer == nullptr ||
        record->windows == nullptr) {
        BAR_LOG(kLevelError, "onReceiveCallback", "Failed, camera=%d", searchCamera.load());
        return;
    }
    const auto* data = static_cast<const ProgressBarSearchUserData*>(record->userData);
    const ProgressBarSearchResult* result = data->result;
    const QDateTime day = WallClockSeconds::toLocal(record->windows->beginTime.high);
    emit receiveSnapshotResult(code, static_cast<int>(record->indexBuffer->size), day, result->slot,
                               result->list);
}

void IfProgressBarItemThread::onReceiveSnapshotResult(KyvCode code, int size, QDateTime day, void* slot,
                                                      void* list) {
    if (isDraining())
        return;
    const int camera = searchRequest.cameraId;
    {
        QMutexLocker lock(&stateMutex);
        // Reached, for instance, when the callback passed its draining check just before a stop,
        // so that its signal was queued behind the step that lifts the flag. The answer is dropped
        // without a signal.
        if (currentState != kStateSearching) {
            BAR_LOG(kLevelError, "onReceiveSnapshotResult", "state error, camera=%d, state=%d", camera,
                    currentState);
            if (currentSlot != nullptr) {
                currentSlot->valid = false;
                currentSlot->day = QDateTime();
            }
            if (currentList != nullptr)
                currentList->clear();
            return;
        }
        currentState = kStateDone;
    }
    // The answer was made for another slot than the current request's. It is discarded, but the
    // current id is still answered, with 0, so that its row does not keep waiting.
    if (slot != currentSlot) {
        discardWrongAnswer(static_cast<SnapshotResult*>(slot), static_cast<QList<TimeLinePeriod>*>(list));
        emit searchCompleted(requestId, 0);
        return;
    }
    switch (code) {
    case KYVCODE_S_OKAY:
        completeDay(size);
        break;
    // A day without recordings counts as success; slot and list stay as the caller handed them
    // over.
    case KYVCODE_E_EVENT_SEARCH_MEDIA_NO_ENTRY_DATA:
        BAR_LOG(kLevelDebug, "onReceiveSnapshotResult", "searchCompleted no data, camera=%d", camera);
        emit searchCompleted(requestId, KYVCODE_S_OKAY);
        break;
    case KYVCODE_E_EVENT_SEARCH_SERVER_BUSY:
        reportBusyLater(requestId, day);
        break;
    default:
        emit searchCompleted(requestId, code);
        break;
    }
}

// Needs a current slot and list. The list is emptied first, so a failed read leaves no periods of
// an earlier day.
void IfProgressBarItemThread::completeDay(int size) {
    const int camera = searchRequest.cameraId;
    currentList->clear();
    // 0 selects the 32-bit table layout and 1 the 64-bit one; another value is handled as an
    // unreadable answer.
    const int flag = serverFlag();
    // The reported size is limited to the capacity given in the request. A negative size becomes
    // 0, which is too short for the day word and fails the read.
    const int usable = qBound(0, size, static_cast<int>(SnapshotResult::kBufferSize));
    // An answer that cannot be read still ends the day, so that the row asks again later.
    if ((flag != 0 && flag != 1) ||
        !TimeLineAnswerReader::read(currentSlot->buffer, usable, flag == 1, *currentList)) {
        BAR_LOG(kLevelError, "onReceiveSnapshotResult", "Failed, camera=%d", camera);
        emit searchCompleted(requestId, KYVCODE_E_NETWORK_MALFORMED_ANSWER);
        return;
    }
    currentSlot->day = TimeLineAnswerReader::day(currentSlot->buffer, usable);
    currentSlot->dataSize = usable;
    currentSlot->valid = true;
    BAR_LOG(kLevelDebug, "onReceiveSnapshotResult", "searchCompleted, camera=%d", camera);
    emit searchCompleted(requestId, KYVCODE_S_OKAY);
}

// Empties what the stray answer pointed at, not the current slot. A list equal to currentList is
// left alone, because it belongs to the request in hand.
void IfProgressBarItemThread::discardWrongAnswer(SnapshotResult* slot, QList<TimeLinePeriod>* list) {
    const int camera = searchRequest.cameraId;
    BAR_LOG(kLevelError, "onReceiveSnapshotResult", "wrong structure, camera=%d", camera);
    qDebug() << "";
    qDebug() << "";
    qDebug() << " !!! wrong structure !!! ";
    qDebug() << "current snapshotResult " << static_cast<void*>(currentSlot);
    qDebug() << "request snapshotResult " << static_cast<void*>(slot);
    if (slot != nullptr) {
        slot->valid = false;
        slot->day = QDateTime();
    }
    if (list == currentList)
        return;
    BAR_LOG(kLevelError, "onReceiveSnapshotResult", "wrong List, camera=%d", camera);
    qDebug() << "";
    qDebug() << " !!! wrong List !!! ";
    qDebug() << "current snapshotList " << static_cast<void*>(currentList);
    qDebug() << "request snapshotList " << static_cast<void*>(list);
    if (list != nullptr)
        list->clear();
}

int IfProgressBarItemThread::serverFlag() {
    if (connectionManager == nullptr)
        return 0;
    return connectionManager->getDvrConnectionInfoByUUID(currentRecorder).is64Bit;
}

bool IfProgressBarItemThread::isDraining() {
    QMutexLocker lock(&flagMutex);
    return draining;
}

// Uses its own mutex because stateMutex is held throughout a start or stop request, and the row's
// call to stop should not have to wait for that.
void IfProgressBarItemThread::setDraining() {
    QMutexLocker lock(&flagMutex);
    draining = true;
}

// Expects stateMutex to be held, like close() and stopRunningSearch(). Takes at most one
// reference, which close() gives back.
void IfProgressBarItemThread::open() {
    if (currentRecorder.isNull() || referenced)
        return;
    if (connectionManager != nullptr) {
        const DvrConnectionInfo info = connectionManager->getDvrConnectionInfoByUUID(currentRecorder);
        if (info.connected && !info.isDisconnecting) {
            connectionManager->refPlaybackServiceHandleByUUID(currentRecorder);
            referenced = true;
        }
    }
    currentState = kStateOpen;
}

void IfProgressBarItemThread::close() {
    if (!currentRecorder.isNull() && referenced) {
        connectionManager->derefPlaybackServiceHandleByUUID(currentRecorder);
        referenced = false;
    }
    currentRecorder = QUuid();
    currentState = kStateClosed;
}

void IfProgressBarItemThread::stopRunningSearch() {
    if (currentState != kStateSearching)
        return;
    qDebug() << "IfProgressBarItemThread::onInternalStopSearch" << "search stop.";
    // The request goes out only while this row owns the recorder's search; the state becomes done
    // in either case.
    TimeLineSearchOwners::stop(currentRecorder, this, [this] { sendControl(kControlStopSearch, 0); });
    currentState = kStateDone;
    BAR_LOG(kLevelDebug, "onInternalStopSearch", "do stop, camera=%d", searchRequest.cameraId);
}

int IfProgressBarItemThread::sendControl(int control, intptr_t param) {
    IfCommand command(currentRecorder, kOpControl, kPlaybackService, control, param, 0, this);
    commandFacade->executeCommand(&command, IfCommandFacade::kModeWithoutCursor);
    return command.result;
}

// From the thread's own loop, which meanwhile goes on with what is queued: a stop is not held back.
void IfProgressBarItemThread::reportBusyLater(const QUuid& id, const QDateTime& day) {
    // The id and day are captured by value, since the members may describe another request when
    // the timer fires. With this object as context, the timer lapses when the object is destroyed.
    QTimer::singleShot(kBusyDelayMs, this, [this, id, day] {
        if (!isDraining())
            emit serverBusy(id, day);
    });
}

QDateTime IfProgressBarItemThread::requestedDay() const {
    return WallClockSeconds::toLocal(timeRange.beginTime.high);
}
