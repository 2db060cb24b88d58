#include "interface/setup/common/IfFacadeRequest.h"

#include "core/DVRConnectManager.h"
#include "core/IfCommand.h"
#include "core/IfCommandFacade.h"

IfFacadeRequest::IfFacadeRequest() : commandFacade_(std::make_unique<IfCommandFacade>()) {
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
    commandFacade_->executeCommand(&command, mode);
    return command.result;
}
