#pragma once

#include <QUuid>

#include <cstdint>
#include <memory>

#include "QuorSetting.h"
#include "core/IfBase.h"

class DVRConnectManager;
class IfCommandFacade;

// What the requests on a recorder's alarm inputs and outputs share: each operation is one IfCommand run
// synchronously through the object's own facade (wait cursor on the GUI thread), with the object as target;
// execute takes the service handle only if it is free at once. Not a QObject; one thread at a time.
class IfAlarmIoRequest : public IfBase {
public:
    IfAlarmIoRequest(const IfAlarmIoRequest&) = delete;
    IfAlarmIoRequest& operator=(const IfAlarmIoRequest&) = delete;
    ~IfAlarmIoRequest() override;

    // 0 at once, nothing given back, without a connection manager or when the service is busy, not open or
    // the recorder not connected; else the library's result.
    int execute(const QUuid& recorder, int op, int service, int id, intptr_t param1,
                intptr_t param2) override;

protected:
    explicit IfAlarmIoRequest(bool keep);

    // One request through the command gate; the command's result.
    int request(const QUuid& recorder, int op, int service, int id, void* first, void* second);

    bool hasConnectionManager() const { return connectManager_ != nullptr; }

    // Debug lines: the result after `resultText`, then states 0 to 9 as "<statesText>[i] = value".
    static void traceStates(const char* resultText, const char* statesText, int result,
                            const StatusWordRecord& record);

private:
    std::unique_ptr<IfCommandFacade> commandFacade_;
    DVRConnectManager* connectManager_ = nullptr;
    // Given by the owner, never read.
    bool keep_;
};
