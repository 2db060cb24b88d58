/*
 * Carries control commands to a recorder's data-search service and remembers where a search may
 * still be running. A command passes from request or stopBeforeLeaving through sendControl to the
 * command facade, while execute hands commands to the media service with the current
 * waitForHandle. The derived class has to call started and ended, because stopBeforeLeaving relies
 * on them.
 */
#include "interface/search/DataSearchLogic.h"

#include "core/DVRConnectManager.h"
#include "core/IfCommand.h"
#include "core/IfCommandFacade.h"
#include "interface/search/RecorderLabel.h"

DataSearchLogic::DataSearchLogic(QObject* parent)
    : QObject(parent), commandFacade(std::make_unique<IfCommandFacade>()) {
    connectManager = DVRConnectManager::getInstance(true);
    if (connectManager != nullptr)
        DVRConnectManager::returnInstance();
}

DataSearchLogic::~DataSearchLogic() = default;

void DataSearchLogic::clearDevice() {
    dvrId = QUuid();
}

int DataSearchLogic::request(int option, intptr_t param1) {
    const int result = sendControl(dvrId, option, param1);
    if (result != KYVCODE_S_OKAY)
        emit receiveError(result, kNoDetail);
    return result;
}

QUuid DataSearchLogic::stopBeforeLeaving(int stopOption) {
    const QUuid searched = runningOn;
    if (searched.isNull())
        return QUuid();
    // Cleared before the stop is sent, so a second call finds no search and sends nothing.
    runningOn = QUuid();
    waitForHandle = true;
    const int result = sendControl(searched, stopOption, 0);
    waitForHandle = false;
    // A stop answered with KYVCODE_E_COMMAND_NOT_STARTED counts as done, because there was no
    // search left to stop.
    return result == KYVCODE_S_OKAY || result == KYVCODE_E_COMMAND_NOT_STARTED ? QUuid() : searched;
}

QString DataSearchLogic::labelOf(const QUuid& recorder) {
    return recorderLabel(connectManager != nullptr ? connectManager->getIndexByUUID(recorder) : -1);
}

int DataSearchLogic::execute(const QUuid& recorder, int op, int service, int id, intptr_t param1, intptr_t param2) {
    return executeOnMediaService(connectManager, recorder, op, service, id, param1, param2, waitForHandle);
}

int DataSearchLogic::sendControl(const QUuid& recorder, int option, intptr_t param1) {
    IfCommand command(recorder, kOpControl, kDataSearchService, option, param1, 0, this);
    commandFacade->executeCommand(&command, 0);
    return command.result;
}
