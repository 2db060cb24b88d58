#include "interface/search/IfPosViewer.h"

#include <utility>

#include "core/DVRConnectManager.h"
#include "core/IfCommand.h"
#include "core/IfCommandFacade.h"
#include "interface/search/CsvText.h"
#include "interface/search/RecorderLabel.h"
#include "interface/search/StoppedEventSearches.h"

namespace {

constexpr int32_t kMarkerSet = 1;

} // namespace

IfPosViewer::IfPosViewer(QObject* parent)
    : QObject(parent), commandFacade(std::make_unique<IfCommandFacade>()),
      records(std::make_shared<PosSearchRecords>()) {
    connectManager = DVRConnectManager::getInstance(true);
    if (connectManager != nullptr)
        DVRConnectManager::returnInstance();
}

IfPosViewer::~IfPosViewer() {
    leaveSearch(nullptr);
}

bool IfPosViewer::startSearch(const QUuid& recorder, KyvPosSearchInfo* request) {
    dvrId = recorder;
    request->result = &records->result;
    records->result.count = kPageSize;
    records->result.context = &records->context;
    records->context.ownerMarker = kMarkerSet;
    records->context.owner = this;
    tagSearch();
    const int result = sendControl(dvrId, kOptionSearch, reinterpret_cast<intptr_t>(request));
    if (result != KYVCODE_S_OKAY) {
        emit receiveError(result, kNoDetail);
        return false;
    }
    runningOn = dvrId;
    return true;
}

void IfPosViewer::tagSearch() {
    DvrConnectionInfo info;
    if (connectManager != nullptr)
        info = connectManager->getDvrConnectionInfoByUUID(dvrId);
    // Sized to the texts: a host name has no length limit here.
    records->address = info.ip.toUtf8();
    records->port = QString::number(info.port, 10).toUtf8();
    records->recorder = dvrId;
    PosSearchContext& context = records->context;
    context.addressMarker = kMarkerSet;
    context.address = records->address.constData();
    context.portMarker = kMarkerSet;
    context.port = records->port.constData();
    context.recorderMarker = kMarkerSet;
    context.recorder = &records->recorder;
}

void IfPosViewer::stopSearch() {
    const int result = sendControl(dvrId, kOptionStopSearch, 0);
    if (result != KYVCODE_S_OKAY)
        emit receiveError(result, kNoDetail);
}

void IfPosViewer::onSearchNotification(const QUuid& recorder, KyvSearchedPosResult* result) {
    if (!takeEnd(result))
        return;
    const int index = connectManager != nullptr ? connectManager->getIndexByUUID(recorder) : -1;
    emit searchResultReceived(result, recorderLabel(index));
}

bool IfPosViewer::takeEnd(const void* data) {
    if (data != &records->result)
        return false;
    runningOn = QUuid();
    return true;
}

void IfPosViewer::leaveSearch(std::shared_ptr<void> parts) {
    if (runningOn.isNull())
        return;
    // The recorder of the search, also when the viewer has let it go since.
    const QUuid searched = runningOn;
    runningOn = QUuid();
    waitForHandle = true;
    const int result = sendControl(searched, kOptionStopSearch, 0);
    waitForHandle = false;
    if (result == KYVCODE_S_OKAY || result == KYVCODE_E_COMMAND_NOT_STARTED)
        return;
    auto kept = std::make_shared<std::pair<std::shared_ptr<PosSearchRecords>, std::shared_ptr<void>>>(
        records, std::move(parts));
    StoppedEventSearches::keep(connectManager, searched, std::move(kept));
    records = std::make_shared<PosSearchRecords>();
}

void IfPosViewer::clearDevice() {
    dvrId = QUuid();
}

KyvSearchedPosResult* IfPosViewer::resultRecord() const {
    return &records->result;
}

void IfPosViewer::exportToFile(const QString& fileName, const QList<QStringList>& rows) {
    QString text;
    for (const QStringList& row : rows) {
        QStringList cells;
        for (const QString& cell : row)
            cells.append(CsvText::cell(cell));
        text += cells.join(u',') + u'\n';
    }
    CsvText::writeFile(fileName, text);
}

void IfPosViewer::getServerList(QStringList& names, QList<QUuid>& ids) const {
    getServerList(connectManager, names, ids);
}

void IfPosViewer::getServerList(DVRConnectManager* manager, QStringList& names, QList<QUuid>& ids) {
    if (manager == nullptr)
        return;
    // Empty while the manager terminates.
    const qsizetype count = manager->getDvrConnectionInfoList().size();
    for (int index = 0; index < count; ++index) {
        names.append(recorderLabel(index));
        ids.append(manager->getDVRIdByIndex(index));
    }
}

int IfPosViewer::execute(const QUuid& recorder, int op, int service, int id, intptr_t param1, intptr_t param2) {
    return executeOnMediaService(connectManager, recorder, op, service, id, param1, param2, waitForHandle);
}

int IfPosViewer::sendControl(const QUuid& recorder, int option, intptr_t param1) {
    IfCommand command(recorder, kOpControl, kDataSearchService, option, param1, 0, this);
    commandFacade->executeCommand(&command, 0);
    return command.result;
}
