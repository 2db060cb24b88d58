/*
 * Stores the recorder, starts the connection manager and processes events until the recorder
 * connects, then selects it. The observer has to be set before getInstance creates the manager.
 * Its lambdas copy the recorder id and write to a file-level flag, so they stay valid after the
 * function returns.
 */
#include "SelectedWindowRecorder.h"

#include "ProcessEventsUntil.h"
#include "StoredOpsRecorder.h"
#include "core/CurrentSetupDevice.h"
#include "core/DVRConnectManager.h"

#include <atomic>
#include <cstdio>

namespace setuptest {

namespace {

constexpr int kWindowRecorderPatienceMilliseconds = 60000;

std::atomic<bool> windowRecorderConnected{false};

} // namespace

bool selectOpsRecorderInWindow(int port) {
    const QUuid recorder = storeOpsRecorder(port);
    if (recorder.isNull()) {
        std::fprintf(stderr, "the recorder could not be stored\n");
        return false;
    }
    DVRConnectManager::setConstructionObserver([recorder](DVRConnectManager& manager) {
        // Without a context object the lambda runs on the emitting thread, so the flag is atomic.
        QObject::connect(&manager, &DVRConnectManager::deviceConnected,
                         [recorder](QUuid connected) { windowRecorderConnected = connected == recorder; });
    });
    if (DVRConnectManager::getInstance(true) == nullptr) {
        return false;
    }
    DVRConnectManager::returnInstance();
    if (!processEventsUntil([] { return windowRecorderConnected.load(); }, kWindowRecorderPatienceMilliseconds)) {
        std::fprintf(stderr, "the recorder did not connect\n");
        return false;
    }
    setCurrentSetupDevice(recorder);
    return true;
}

} // namespace setuptest
