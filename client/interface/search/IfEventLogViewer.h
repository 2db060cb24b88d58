#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <memory>

#include "QuorSDK.h"
#include "interface/search/DataSearchLogic.h"

class QStandardItemModel;

// Sends the event log viewer's searches to a recorder's data-search service and turns the pages that the
// service announces for the viewer's own result record into a signal; also writes a result table as
// comma-separated text. The device library keeps the request's result record from an accepted search until
// it announces the page or the end. GUI thread only.
class IfEventLogViewer : public DataSearchLogic {
    Q_OBJECT

public:
    static constexpr int kOptionSearch = 42;
    static constexpr int kOptionStopSearch = 43;

    explicit IfEventLogViewer(QObject* parent = nullptr);
    ~IfEventLogViewer() override;

    // Stores the recorder and starts the search; true when the recorder accepted it. The request's result
    // record is this object's from then on.
    bool search(const QUuid& recorder, KyvEventLogSearchInfo* info);
    void stopSearch();

    // A page (4040001) is signalled only when `result` is the record of this object's search; any other
    // record is not read.
    void routeResult(const QUuid& recorder, KyvSearchedEventLogResult* result);
    // Whether another notification's data is the record of this object's search, which has then ended.
    bool takeEnd(const void* data);
    // Stops a search still running before its records go. When the stop fails, `records` (what the request
    // points to) are kept until the recorder's data-search service has closed.
    void leaveSearch(std::shared_ptr<void> records);

    // The recorders of the server box, as IfPosViewer lists them.
    void getServerList(QStringList& names, QList<QUuid>& ids) const;

    // The table with its header line, each cell followed by ","; rows after a line feed, none after the last.
    // False for an empty path or a file that cannot be written.
    static bool saveToFile(const QString& path, QStandardItemModel* model);

signals:
    void receiveResult(KyvSearchedEventLogResult* result, QString recorderText);

public slots:
    void onReceiveResult(KyvSearchedEventLogResult* result, const QUuid& recorder);

private:
    // The result record of the last accepted search.
    const KyvSearchedEventLogResult* searchedResult = nullptr;
};
