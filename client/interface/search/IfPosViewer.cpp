/*
 * Runs a search on one recorder whose answer is written into a shared PosSearchRecords.
 * startSearch points the request at those records and has tagSearch describe the recorder in them;
 * takeEnd recognises the answer by its address. When a search could not be stopped, leaveSearch
 * hands its records to StoppedEventSearches and goes on with new ones. Rows can also be exported
 * as comma-separated text, and the recorders listed.
 */
#include "interface/search/IfPosViewer.h"

#include <utility>

#include "core/DVRConnectManager.h"
#include "interface/search/CsvText.h"
#include "interface/search/RecorderLabel.h"
#include "interface/search/StoppedEventSearches.h"

namespace {

constexpr int32_t kMarkerSet = 1;

} // namespace

IfPosViewer::IfPosViewer(QObject* parent) : DataSearchLogic(parent), records(std::make_shared<PosSearchRecords>()) {}

IfPosViewer::~IfPosViewer() {
    leaveSearch(nullptr);
}

bool IfPosViewer::startSearch(const QUuid& recorder, KyvPosSearchInfo* request) {
    setDevice(recorder);
    request->result = &records->result;
    records->result.count = kPageSize;
    records->result.context = &records->context;
    records->context.ownerMarker = kMarkerSet;
    records->context.owner = this;
    tagSearch();
    // Qualified because the parameter named request hides the method.
    if (DataSearchLogic::request(kOptionSearch, reinterpret_cast<intptr_t>(request)) != KYVCODE_S_OKAY)
        return false;
    started();
    return true;
}

// The context holds bare pointers into the byte arrays and the id of records, so these are filled
// first and must stay unchanged while a search can read them.
void IfPosViewer::tagSearch() {
    DvrConnectionInfo info;
    if (connectManager != nullptr)
        info = connectManager->getDvrConnectionInfoByUUID(device());
    // Sized to the texts: a host name has no length limit here.
    records->address = info.ip.toUtf8();
    records->port = QString::number(info.port, 10).toUtf8();
    records->recorder = device();
    PosSearchContext& context = records->context;
    context.addressMarker = kMarkerSet;
    context.address = records->address.constData();
    context.portMarker = kMarkerSet;
    context.port = records->port.constData();
    context.recorderMarker = kMarkerSet;
    context.recorder = &records->recorder;
}

void IfPosViewer::stopSearch() {
    request(kOptionStopSearch, 0);
}

void IfPosViewer::onSearchNotification(const QUuid& recorder, KyvSearchedPosResult* result) {
    if (takeEnd(result))
        emit searchResultReceived(result, labelOf(recorder));
}

// Compares addresses only, so data of another search, or of records given up earlier, is refused
// without being read.
bool IfPosViewer::takeEnd(const void* data) {
    if (data != &records->result)
        return false;
    ended();
    return true;
}

void IfPosViewer::leaveSearch(std::shared_ptr<void> parts) {
    const QUuid unstopped = stopBeforeLeaving(kOptionStopSearch);
    if (unstopped.isNull())
        return;
    auto kept = std::make_shared<std::pair<std::shared_ptr<PosSearchRecords>, std::shared_ptr<void>>>(
        records, std::move(parts));
    StoppedEventSearches::keep(connectManager, unstopped, std::move(kept));
    // A late notification for the old records no longer matches in takeEnd, and a pointer from
    // resultRecord must be fetched again.
    records = std::make_shared<PosSearchRecords>();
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

// Appends to both lists in step, so names and ids of equal length at entry stay matched by index;
// without a manager they are left as they were.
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
