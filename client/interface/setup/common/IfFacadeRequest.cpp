/*
 * Runs a setup request from start to finish on the calling side. runCommand packs the arguments
 * into an IfCommand that names this object as its target and gives it to the object's own facade;
 * execute is the entry through which such a command reaches the service. executeWaitingForService
 * goes past the facade: it polls for the service handle itself and then makes the call on it. They
 * share the connection manager pointer taken at construction.
 */
#include "interface/setup/common/IfFacadeRequest.h"

#include <QThread>

#include <chrono>

#include "core/CurrentSetupDevice.h"
#include "core/DVRConnectManager.h"
#include "core/DvrConnectionInfo.h"
#include "core/IfCommand.h"
#include "core/IfCommandFacade.h"

namespace {

constexpr unsigned long kServiceRetryMs = 10;

} // namespace

IfFacadeRequest::IfFacadeRequest() : commandFacade_(std::make_unique<IfCommandFacade>()) {
    // The instance is given back at once but the pointer is kept, so the manager has to outlive
    // this object.
    connectManager_ = DVRConnectManager::getInstance(true);
    if (connectManager_ != nullptr) {
        DVRConnectManager::returnInstance();
    }
}

IfFacadeRequest::~IfFacadeRequest() = default;

int IfFacadeRequest::execute(const QUuid& recorder, int op, int service, int id, intptr_t param1,
                             intptr_t param2) {
    if (connectManager_ == nullptr) {
        return 0;
    }
    return executeOnService(recorder, op, service, id, param1, param2);
}

int IfFacadeRequest::runCommand(const QUuid& recorder, int op, int service, int id, void* first, void* second,
                                int mode) {
    IfCommand command(recorder, op, service, id, reinterpret_cast<intptr_t>(first),
                      reinterpret_cast<intptr_t>(second), this);
    // The command is a local and carries both buffers as bare addresses, so they must stay valid
    // until this call returns; only then is the result read.
    commandFacade_->executeAside(&command, mode);
    return command.result;
}

int IfFacadeRequest::executeWaitingForService(const QUuid& recorder, int op, int service, int id,
                                              intptr_t param1, intptr_t param2) {
    if (connectManager_ == nullptr) {
        return 0;
    }
    // Resolved once, so the wait and the call address the same recorder even if the tree selection
    // changes meanwhile.
    const QUuid target = recorder.isNull() ? currentSetupDevice() : recorder;
    KyvHandle handle = waitForService(target, service);
    if (handle == nullptr) {
        return 0;
    }
    return callOnBorrowedHandle(target, handle, op, service, id, param1, param2);
}

KyvHandle IfFacadeRequest::waitForService(const QUuid& recorder, int service) {
    const auto deadline = std::chrono::steady_clock::now() + connectManager_->deviceTimeout();
    for (;;) {
        KyvHandle handle = getServiceHandle(recorder, service);
        if (handle != nullptr) {
            return handle;
        }
        // Checked only after a failed try, so even a zero time-out gets one attempt; reading the
        // connection state again each round ends the wait early when the recorder drops.
        const DvrConnectionInfo info = connectManager_->getDvrConnectionInfoByUUID(recorder);
        if (!info.connected || info.isDisconnecting || std::chrono::steady_clock::now() >= deadline) {
            return nullptr;
        }
        QThread::msleep(kServiceRetryMs);
    }
}
