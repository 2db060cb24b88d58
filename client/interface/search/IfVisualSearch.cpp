/*
 * Binds a recorder by taking a reference on its playback service, then runs each snapshot request
 * on a fresh thread object. setDevice must have succeeded before search, which first waits for the
 * previous thread and deletes it. One mutex guards the state, because the manager's disconnect
 * signal enters on another thread. The waiting happens under that mutex, so other calls block
 * meanwhile.
 */
#include "interface/search/IfVisualSearch.h"

#include <QMutexLocker>

#include "core/DVRConnectManager.h"
#include "core/DvrConnectionInfo.h"
#include "core/IfCommandFacade.h"
#include "interface/search/SearchThread.h"

namespace {

// How long a running request is waited for.
constexpr int kWaitMs = 10100;

} // namespace

IfVisualSearch::IfVisualSearch(QObject* parent)
    : QObject(parent), commandFacade(std::make_unique<IfCommandFacade>()) {
    connectionManager = DVRConnectManager::getInstance(true);
    if (connectionManager != nullptr) {
        DVRConnectManager::returnInstance();
        // Direct, so the slot has done its work before the manager's emit returns.
        connect(connectionManager, &DVRConnectManager::deviceDisconnecting, this, &IfVisualSearch::onDvrDisconnected,
                Qt::DirectConnection);
    }
}

IfVisualSearch::~IfVisualSearch() {
    if (connectionManager != nullptr) {
        disconnect(connectionManager, nullptr, this, nullptr);
    }
    QMutexLocker lock(&stateMutex);
    stopThread();
    // A request that did not end in time is waited for here: its entries live in the thread object.
    if (thread != nullptr) {
        thread->wait();
        thread.reset();
    }
    release();
}

bool IfVisualSearch::setDevice(const QUuid& uuid) {
    QMutexLocker lock(&stateMutex);
    // The old recorder's unit goes back first, so a failed binding leaves no earlier one in place.
    release();
    recorder = uuid;
    if (connectionManager == nullptr || recorder.isNull()) {
        return false;
    }
    const DvrConnectionInfo info = connectionManager->getDvrConnectionInfoByUUID(recorder);
    if (info.connected && !info.isDisconnecting && !deviceHeld) {
        deviceHeld = connectionManager->refPlaybackServiceHandleByUUID(recorder);
    }
    return deviceHeld;
}

bool IfVisualSearch::search(int camera, const QDateTime& start, qint64 stepMs, int count) {
    QMutexLocker lock(&stateMutex);
    stopThread();
    if (busy || recorder.isNull() || !deviceHeld || count < 1 || count > SearchThread::kMaxCount) {
        return false;
    }
    busy = true;
    thread = std::make_unique<SearchThread>(connectionManager, commandFacade.get(), recorder, camera, start, stepMs,
                                            count);
    thread->start(QThread::InheritPriority);
    lastCamera = camera;
    return true;
}

bool IfVisualSearch::searchAgain(const QDateTime& start, qint64 stepMs, int count) {
    int camera = -1;
    {
        // Copied in a scope of its own: search locks the same non-recursive mutex and would
        // deadlock otherwise.
        QMutexLocker lock(&stateMutex);
        camera = lastCamera;
    }
    return camera >= 0 && search(camera, start, stepMs, count);
}

bool IfVisualSearch::releaseDevice() {
    QMutexLocker lock(&stateMutex);
    release();
    return true;
}

// Stays true after the thread has ended, until stopThread or release clears it; isIdle looks at
// the thread itself.
bool IfVisualSearch::isBusy() const {
    QMutexLocker lock(&stateMutex);
    return busy;
}

bool IfVisualSearch::isIdle() const {
    QMutexLocker lock(&stateMutex);
    return thread == nullptr || thread->isFinished();
}

void IfVisualSearch::onDvrDisconnected(QUuid uuid) {
    {
        QMutexLocker lock(&stateMutex);
        // An unbound object has a null recorder, which a null id would otherwise match.
        if (uuid.isNull() || uuid != recorder) {
            return;
        }
        stopThread();
        release();
    }
    // Emitted with the mutex free, so that a directly connected receiver may call back into this
    // object.
    emit dvrDisconnected(uuid);
}

// Deletes an ended thread and clears busy; after a timeout both stay as they were.
void IfVisualSearch::stopThread() {
    if (thread == nullptr) {
        return;
    }
    // Only a thread that ended by itself goes: none is ever cut short.
    if (!thread->wait(kWaitMs)) {
        return;
    }
    thread.reset();
    busy = false;
}

void IfVisualSearch::release() {
    // deviceHeld pairs each reference with one return, so repeated calls do nothing more. The id
    // is needed here and is cleared only afterwards.
    if (!recorder.isNull() && deviceHeld && connectionManager != nullptr) {
        connectionManager->derefPlaybackServiceHandleByUUID(recorder);
    }
    deviceHeld = false;
    recorder = QUuid();
    busy = false;
}
