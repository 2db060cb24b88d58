/*
 * Tracks the last accepted event-log search and matches notifications to it by the address of its
 * result record. search remembers that address, routeResult and takeEnd compare against it, and a
 * matching page ends the search and goes on as a signal. leaveSearch stops what still runs before
 * the records go.
 */
#include "interface/search/IfEventLogViewer.h"

#include <QStandardItemModel>

#include "interface/search/CsvText.h"
#include "interface/search/IfPosViewer.h"
#include "interface/search/StoppedEventSearches.h"

IfEventLogViewer::IfEventLogViewer(QObject* parent) : DataSearchLogic(parent) {}

IfEventLogViewer::~IfEventLogViewer() {
    // No records are at hand here, so an owner that needs them kept after a failed stop must call
    // leaveSearch with them before.
    leaveSearch(nullptr);
}

bool IfEventLogViewer::search(const QUuid& recorder, KyvEventLogSearchInfo* info) {
    // Set first because request sends to the stored recorder; it stays set when the search is
    // refused.
    setDevice(recorder);
    if (request(kOptionSearch, reinterpret_cast<intptr_t>(info)) != KYVCODE_S_OKAY)
        return false;
    searchedResult = info->result;
    started();
    return true;
}

void IfEventLogViewer::stopSearch() {
    request(kOptionStopSearch, 0);
}

void IfEventLogViewer::routeResult(const QUuid& recorder, KyvSearchedEventLogResult* result) {
    if (takeEnd(result))
        onReceiveResult(result, recorder);
}

bool IfEventLogViewer::takeEnd(const void* data) {
    if (data == nullptr || data != searchedResult)
        return false;
    ended();
    return true;
}

void IfEventLogViewer::leaveSearch(std::shared_ptr<void> records) {
    const QUuid unstopped = stopBeforeLeaving(kOptionStopSearch);
    if (!unstopped.isNull() && records != nullptr)
        StoppedEventSearches::keep(connectManager, unstopped, std::move(records));
}

void IfEventLogViewer::getServerList(QStringList& names, QList<QUuid>& ids) const {
    IfPosViewer::getServerList(connectManager, names, ids);
}

bool IfEventLogViewer::saveToFile(const QString& path, QStandardItemModel* model) {
    QString text;
    for (int column = 0; column < model->columnCount(); ++column) {
        // A column without a header item still gets an empty cell, which keeps the columns
        // aligned.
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

void IfEventLogViewer::onReceiveResult(KyvSearchedEventLogResult* result, const QUuid& recorder) {
    emit receiveResult(result, labelOf(recorder));
}
