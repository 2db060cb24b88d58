#pragma once

#include <QUuid>

#include "QuorSetting.h"
#include "interface/setup/common/IfFacadeRequest.h"

// What the requests on a recorder's alarm inputs and outputs share: requests run with the wait cursor on
// the GUI thread.
class IfAlarmIoRequest : public IfFacadeRequest {
public:
    ~IfAlarmIoRequest() override;

protected:
    explicit IfAlarmIoRequest(bool keep);

    // One request through the command gate; the command's result.
    int request(const QUuid& recorder, int op, int service, int id, void* first, void* second);

    bool hasConnectionManager() const { return connectManager() != nullptr; }

    // Debug lines: the result after `resultText`, then states 0 to 9 as "<statesText>[i] = value".
    static void traceStates(const char* resultText, const char* statesText, int result,
                            const StatusWordRecord& record);

private:
    // Given by the owner, never read.
    bool keep_;
};
