#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <memory>

#include "KyvCode.h"
#include "QuorSDK.h"
#include "core/IfBase.h"
#include "interface/search/PosSearchRecords.h"

class DVRConnectManager;
class IfCommandFacade;

// The request side of the POS log viewer: starts and stops one POS search at a time on a recorder's
// data-search service, into a result record of its own with room for one page of 20 lines, and signals the
// pages that the service announces for that record with the recorder's DVR n label. It also writes exported
// rows as comma-separated text and lists the recorders of the log viewers' server boxes. The device library
// writes the record from an accepted request until it announces the page or the end. GUI thread only.
class IfPosViewer : public QObject, public IfBase {
    Q_OBJECT

public:
    static constexpr int kDataSearchService = 3;
    static constexpr int kOptionSearch = 44;
    static constexpr int kOptionStopSearch = 45;
    static constexpr uint32_t kPageSize = PosSearchRecords::kPageSize;
    static constexpr KyvCode kNoDetail = 1;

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
    void clearDevice();
    QUuid device() const { return dvrId; }
    KyvSearchedPosResult* resultRecord() const;

    // Each row's cells joined by ",", each row followed by a line feed. Nothing for an empty name or a file
    // that cannot be opened.
    static void exportToFile(const QString& fileName, const QList<QStringList>& rows);
    // Appends a DVR n label and the id of every recorder of the manager's list, in its order; nothing while
    // the manager terminates.
    void getServerList(QStringList& names, QList<QUuid>& ids) const;
    static void getServerList(DVRConnectManager* manager, QStringList& names, QList<QUuid>& ids);

    int execute(const QUuid& recorder, int op, int service, int id, intptr_t param1, intptr_t param2) override;

signals:
    void searchResultReceived(KyvSearchedPosResult* result, QString recorderText);
    void receiveError(KyvCode code, KyvCode detail);

private:
    int sendControl(const QUuid& recorder, int option, intptr_t param1);
    // The searched recorder's address, port and id in the search context.
    void tagSearch();

    DVRConnectManager* connectManager = nullptr;
    std::unique_ptr<IfCommandFacade> commandFacade;
    QUuid dvrId;
    // Shared with the keeper of stopped searches, as a search that could not be stopped still writes it.
    std::shared_ptr<PosSearchRecords> records;
    // The recorder whose search has not announced its end yet; null when none runs.
    QUuid runningOn;
    // The stop before the records go waits for the service instead of giving up on a busy one.
    bool waitForHandle = false;
};
