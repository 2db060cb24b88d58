/*
 * Brings up a connection manager for one stored recorder and takes it down again. The observer is
 * installed before the instance is requested, so the time-out and the signal connection are in
 * place before open starts waiting. Only a connected recorder gets selected.
 */
#include "SelectedRecorderSession.h"

#include <gtest/gtest.h>

#include "StoredOpsRecorder.h"
#include "WaitUntil.h"
#include "core/CurrentSetupDevice.h"
#include "core/DVRConnectManager.h"

namespace setuptest {

void SelectedRecorderSession::open(int port, const QString& user, const QString& password) {
    recorder = storeOpsRecorder(port, user, password);
    ASSERT_FALSE(recorder.isNull());
    // Connected once the manager has read the recorder's texts through its settings service too.
    DVRConnectManager::setConstructionObserver([this](DVRConnectManager& created) {
        if (deviceTimeout) {
            created.setDeviceTimeout(*deviceTimeout);
        }
        // The direct connection sets the flag on the emitting thread, without an event loop in the
        // waiting one; hence the atomic.
        QObject::connect(
            &created, &DVRConnectManager::deviceConnected, &created,
            [this](QUuid connectedRecorder) { connected = connectedRecorder == recorder; }, Qt::DirectConnection);
    });
    manager = DVRConnectManager::getInstance(true);
    ASSERT_NE(manager, nullptr);
    DVRConnectManager::returnInstance();
    ASSERT_TRUE(testsupport::waitUntil([&] { return connected.load(); }, std::chrono::seconds(90),
                                       std::chrono::milliseconds(10)));
    setCurrentSetupDevice(recorder);
}

void SelectedRecorderSession::close() {
    setCurrentSetupDevice(QUuid());
    // The manager is null when open failed early; otherwise it must have finished before it is
    // deleted.
    if (manager != nullptr) {
        manager->close();
        manager->wait();
        delete manager;
        manager = nullptr;
    }
    DVRConnectManager::setConstructionObserver(nullptr);
    DVRConnectManager::allowNewInstanceAfterTermination();
}

} // namespace setuptest
