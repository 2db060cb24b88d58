#include "interface/setup/alarm/IfAlarmIoRequest.h"

#include <QtDebug>

#include "core/DVRConnectManager.h"
#include "core/IfCommand.h"
#include "core/IfCommandFacade.h"

namespace {

// The facade's ordinary mode: the wait cursor while a request runs on the GUI thread.
constexpr int kWithWaitCursor = 0;
constexpr int kTracedStates = 10;

} // namespace

IfAlarmIoRequest::IfAlarmIoRequest(bool keep)
    : commandFacade_(std::make_unique<IfCommandFacade>()), keep_(keep) {
    connectManager_ = DVRConnectManager::getInstance(true);
    if (connectManager_ != nullptr) {
        DVRConnectManager::returnInstance();
    }
}

IfAlarmIoRequest::~IfAlarmIoRequest() = default;

int IfAlarmIoRequest::execute(const QUuid& recorder, int op, int service, int id, intptr_t param1,
                              intptr_t param2) {
    if (connectManager_ == nullptr) {
        return 0;
    }
    return executeOnService(recorder, op, service, id, param1, param2);
}

int IfAlarmIoRequest::request(const QUuid& recorder, int op, int service, int id, void* first, void* second) {
    IfCommand command(recorder, op, service, id, reinterpret_cast<intptr_t>(first),
                      reinterpret_cast<intptr_t>(second), this);
    commandFacade_->executeCommand(&command, kWithWaitCursor);
    return command.result;
}

void IfAlarmIoRequest::traceStates(const char* resultText, const char* statesText, int result,
                                   const StatusWordRecord& record) {
    qDebug("%s%d", resultText, result);
    for (int index = 0; index < kTracedStates; ++index) {
        qDebug("%s[%d] = %d", statesText, index, record.entries[index]);
    }
}
