#include "interface/search/IfEventLogViewer.h"

#include <QStandardItemModel>

#include "core/DVRConnectManager.h"
#include "core/IfCommand.h"
#include "core/IfCommandFacade.h"
#include "interface/search/CsvText.h"
#include "interface/search/IfPosViewer.h"
#include "interface/search/RecorderLabel.h"
#include "interface/search/StoppedEventSearches.h"

IfEventLogViewer::IfEventLogViewer(QObject* parent)
    : QObject(parent), commandFacade(std::make_unique<IfCommandFacade>()) {
    connectManager = DVRConnectManager::getInstance(true);
    if (connectManager != nullptr)
        DVRConnectManager::returnInstance();
}

IfEventLogViewer::~IfEventLogViewer() {
    leaveSearch(nullptr);
}

bool IfEventLogViewer::search(const QUuid& recorder, KyvEventLogSearchInfo* info) {
    dvrId = recorder;
    const int result = sendControl(dvrId, kOptionSearch, reinterpret_cast<intptr_t>(info));
    if (result != KYVCODE_S_OKAY) {
        emit receiveError(result, kNoDetail);
        return false;
    }
    searchedResult = info->result;
    runningOn = dvrId;
    return true;
}

void IfEventLogViewer::stopSearch() {
    const int result = sendControl(dvrId, kOptionStopSearch, 0);
    if (result != KYVCODE_S_OKAY)
        emit receiveError(result, kNoDetail);
}

void IfEventLogViewer::clearDevice() {
    dvrId = QUuid();
}

void IfEventLogViewer::routeResult(const QUuid& recorder, KyvSearchedEventLogResult* result) {
    if (takeEnd(result))
        onReceiveResult(result, recorder);
}

bool IfEventLogViewer::takeEnd(const void* data) {
    if (data == nullptr || data != searchedResult)
        return false;
    runningOn = QUuid();
    return true;
}

void IfEventLogViewer::leaveSearch(std::shared_ptr<void> records) {
    if (runningOn.isNull())
        return;
    // The recorder of the search, also when the viewer has let it go since.
    const QUuid searched = runningOn;
    runningOn = QUuid();
    waitForHandle = true;
    const int result = sendControl(searched, kOptionStopSearch, 0);
    waitForHandle = false;
    if (result != KYVCODE_S_OKAY && result != KYVCODE_E_COMMAND_NOT_STARTED && records != nullptr)
        StoppedEventSearches::keep(connectManager, searched, std::move(records));
}

void IfEventLogViewer::getServerList(QStringList& names, QList<QUuid>& ids) const {
    IfPosViewer::getServerList(connectManager, names, ids);
}

bool IfEventLogViewer::saveToFile(const QString& path, QStandardItemModel* model) {
    QString text;
    for (int column = 0; column < model->columnCount(); ++column) {
        const QStandardItem* header = model->horizontalHeaderItem(column);
        text += CsvText::cell(header != nullptr ? header->text() : QString()) + u',';
    }
    for (int row = 0; row < model->rowCount(); ++row) {
        text += u'\n';
        for (int column = 0; column < model->columnCount(); ++column)
            text += CsvText::cell(model->index(row, column).data().toString()) + u',';
    }
    return CsvText::writeFile(path, text);
}

int IfEventLogViewer::execute(const QUuid& recorder, int op, int service, int id, intptr_t param1, intptr_t param2) {
    return executeOnMediaService(connectManager, recorder, op, service, id, param1, param2, waitForHandle);
}

void IfEventLogViewer::onReceiveResult(KyvSearchedEventLogResult* result, const QUuid& recorder) {
    const int index = connectManager != nullptr ? connectManager->getIndexByUUID(recorder) : -1;
    emit receiveResult(result, recorderLabel(index));
}

int IfEventLogViewer::sendControl(const QUuid& recorder, int option, intptr_t param1) {
    IfCommand command(recorder, kOpControl, kDataSearchService, option, param1, 0, this);
    commandFacade->executeCommand(&command, 0);
    return command.result;
}
