/*
 * Passes the manager's two signals on to handlers until the gate is closed. A handler call and
 * close() hold the same mutex of the shared state, so once close() returns on another thread, no
 * handler is running and none will start.
 */
#include "core/ManagerNewsGate.h"

#include "core/DVRConnectManager.h"

ManagerNewsGate::ManagerNewsGate() : state_(std::make_shared<State>()) {}

// The connection holds the state, so a call that began before the context went still finds it.
void ManagerNewsGate::attach(DVRConnectManager* manager, QObject* context, Handler connected,
                             Handler disconnecting) {
    QObject::connect(
        manager, &DVRConnectManager::deviceConnected, context,
        [state = state_, connected = std::move(connected)](QUuid recorder) { pass(state, connected, recorder); },
        Qt::DirectConnection);
    QObject::connect(
        manager, &DVRConnectManager::deviceDisconnecting, context,
        [state = state_, disconnecting = std::move(disconnecting)](QUuid recorder) {
            pass(state, disconnecting, recorder);
        },
        Qt::DirectConnection);
}

void ManagerNewsGate::close() {
    QMutexLocker lock(&state_->mutex);
    state_->open = false;
}

// The handler runs with the mutex held; the mutex is recursive, so a handler may itself call
// close() without a deadlock.
void ManagerNewsGate::pass(const std::shared_ptr<State>& state, const Handler& handler, QUuid recorder) {
    QMutexLocker lock(&state->mutex);
    if (state->open) {
        handler(recorder);
    }
}
