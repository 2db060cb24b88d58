#pragma once

#include <QUuid>

#include <cstdint>
#include <memory>

#include "core/IfBase.h"

class DVRConnectManager;
class IfCommandFacade;

// What the setup request classes share: each request is one IfCommand run synchronously through the
// object's own facade with the object as target; execute takes the service handle only if it is free at
// once. A request of the GUI thread runs aside on a worker while the window goes on painting
// (IfCommandFacade::executeAside). Not a QObject; one thread at a time.
class IfFacadeRequest : public IfBase {
public:
    IfFacadeRequest(const IfFacadeRequest&) = delete;
    IfFacadeRequest& operator=(const IfFacadeRequest&) = delete;
    ~IfFacadeRequest() override;

    // 0 at once without a connection manager or when the service is busy, not open or the recorder is not
    // connected; else the library's result.
    int execute(const QUuid& recorder, int op, int service, int id, intptr_t param1,
                intptr_t param2) override;

protected:
    IfFacadeRequest();

    // An execute that waits for a busy service instead of dropping the request (a stop that must reach the
    // camera): the lock is retried every 10 ms while the recorder stays connected, for at most the device
    // time-out; 0 when it never came free.
    int executeWaitingForService(const QUuid& recorder, int op, int service, int id, intptr_t param1,
                                 intptr_t param2);
    // One request through the facade in its mode; the command's result.
    int runCommand(const QUuid& recorder, int op, int service, int id, void* first, void* second, int mode);

    // Null when there was none at construction.
    DVRConnectManager* connectManager() const { return connectManager_; }

private:
    KyvHandle waitForService(const QUuid& recorder, int service);

    std::unique_ptr<IfCommandFacade> commandFacade_;
    DVRConnectManager* connectManager_ = nullptr;
};
