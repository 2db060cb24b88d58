#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <memory>

#include "QuorSDK.h"
#include "interface/search/DataSearchLogic.h"
#include "interface/search/PosSearchRecords.h"

class DVRConnectManager;

// The request side of the POS log viewer: starts and stops one POS search at a time on a recorder's
// data-search service, into a result record of its own with room for one page of 20 lines, and signals the
// pages that the service announces for that record with the recorder's DVR n label. It also writes exported
// rows as comma-separated text and lists the recorders of the log viewers' server boxes. The device library
// writes the record from an accepted request until it announces the page or the end. GUI thread only.
class IfPosViewer : public DataSearchLogic {
    Q_OBJECT

public:
    static constexpr int kOptionSearch = 44;
    static constexpr int kOptionStopSearch = 45;
    static constexpr uint32_t kPageSize = PosSearchRecords::kPageSize;

    explicit IfPosViewer(QObject* parent = nullptr);
    ~IfPosViewer() override;

    // Points the request at this object's result record and asks the recorder; true when it accepted. A
    // service held by another caller is not waited for (false, receiveError(0, 1)).
    bool startSearch(const QUuid& recorder, KyvPosSearchInfo* request);
    void stopSearch();
    // A page (4040003) is signalled only when `result` is this object's record; any other is not read.
    void onSearchNotification(const QUuid& recorder, KyvSearchedPosResult* result);
    // Whether another notification's data is this object's record; its search has then ended.
    bool takeEnd(const void* data);
    // Stops a search still running before the caller's request goes. When the stop fails, the request's
    // `parts` and this object's record are kept until the recorder's data-search service has closed.
    void leaveSearch(std::shared_ptr<void> parts);
    KyvSearchedPosResult* resultRecord() const;

    // Each row's cells joined by ",", each row followed by a line feed. Nothing for an empty name or a file
    // that cannot be opened.
    static void exportToFile(const QString& fileName, const QList<QStringList>& rows);
    // Appends a DVR n label and the id of every recorder of the manager's list, in its order; nothing while
    // the manager terminates.
    void getServerList(QStringList& names, QList<QUuid>& ids) const;
    static void getServerList(DVRConnectManager* manager, QStringList& names, QList<QUuid>& ids);

signals:
    void searchResultReceived(KyvSearchedPosResult* result, QString recorderText);

private:
    // The searched recorder's address, port and id in the search context.
    void tagSearch();

    // Shared with the keeper of stopped searches, as a search that could not be stopped still writes it.
    std::shared_ptr<PosSearchRecords> records;
};
