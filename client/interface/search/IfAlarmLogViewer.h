#pragma once

#include <QList>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <QThread>
#include <QUuid>

#include <cstdint>
#include <memory>
#include <vector>

#include "KyvCode.h"
#include "QuorSDK.h"
#include "core/IfBase.h"
#include "interface/search/AlarmRefreshResultInfo.h"
#include "interface/search/AlarmRefreshTarget.h"

class DVRConnectManager;
class IfCommandFacade;

// The alarm log's worker, a thread of its own that it lives on (made and started by the constructor, quit and
// joined by the destructor). Refresh: asks every connected recorder's alarm-message service for its 10 newest
// messages of the last seven days and hands all answers over in one batch of copies. Search: one operator
// search, 20 messages at a time, into the panel's record. Stop and reset run on the GUI thread. The answers
// arrive as the recorder's event 4110001, which the panel hands to receiveAlarmMessageResult on the GUI
// thread.
class IfAlarmLogViewer : public QThread, public IfBase {
    Q_OBJECT

public:
    static constexpr int kAlarmMessageService = 9;
    static constexpr int kRefreshDays = 7;
    static constexpr KyvCode kNoDetail = 1;
    static constexpr int32_t kRefreshKind = 0;
    static constexpr int32_t kSearchKind = 1;

    explicit IfAlarmLogViewer(QObject* parent = nullptr);
    ~IfAlarmLogViewer() override;

    // GUI thread. The request stays the caller's and must not change until the search completes.
    void startSearch(const QUuid& recorder, KyvAlarmMessageSearchInfo* info);
    void stopSearch();
    void resetAlarm();
    // The result record of an event 4110001: a refresh answer of a target, or the search's record.
    void receiveAlarmMessageResult(const QUuid& recorder, KyvSearchedAlarmMessageResult* result);
    // The panel's search request and what it points to, handed over before this object goes: when a search
    // may still run into them, they are kept until the recorder's alarm-message service has closed.
    void leaveSearch(std::shared_ptr<void> records);
    void addDevice(const QUuid& recorder);
    void removeDevice(const QUuid& recorder);
    void clearDevice();
    QUuid currentSearchDevice() const;
    // The recorders of the server box, as IfPosViewer lists them.
    void getServerList(QStringList& names, QList<QUuid>& ids) const;

    // Replaces both lists with the cameras of server row `serverIndex` of the live view's camera tree, read
    // under the camera-tree lock: "Camera %1" with the child row + 1, and the camera's id; rows without an id
    // are left out (their number is skipped). Empty without a tree or for a row it lacks. GUI thread; built
    // with the widgets.
    static void getCameraList(int serverIndex, QStringList& labels, QList<int>& ids);

    // Waits for the recorder's alarm-message service, so that requests to one recorder never overlap.
    int execute(const QUuid& recorder, int op, int service, int id, intptr_t param1,
                intptr_t param2) override;

signals:
    void refreshAlarm();
    void searchAlarm(QUuid recorder, KyvAlarmMessageSearchInfo* info);
    void receiveRefresh(AlarmRefreshResultInfo info);
    void receiveSearch(KyvSearchedAlarmMessageResult* result, QUuid recorder);
    void receiveError(KyvCode code, KyvCode detail);
    void completeRefresh(QList<AlarmRefreshResultInfo> results);
    void completeSearch(KyvSearchedAlarmMessageResult* result, QString label);

public slots:
    void onRefreshAlarm();
    void onSearchAlarm(QUuid recorder, KyvAlarmMessageSearchInfo* info);
    void onReceiveRefresh(AlarmRefreshResultInfo info);
    void onReceiveSearch(KyvSearchedAlarmMessageResult* result, QUuid recorder);

private:
    int sendControl(const QUuid& recorder, int option, intptr_t param1, int mode);
    // With the lock held.
    void askTarget(AlarmRefreshTarget& target, KyvAlarmMessageSearchInfo& request);
    void addTargetsFromManager();
    void completeIfAllIn();
    void takeRefreshAnswer(const QUuid& recorder, const KyvSearchedAlarmMessageResult* result);
    // Stops every request that may still run and keeps what it writes into (destruction).
    void stopRefresh();
    // With the lock held.
    void stopAndKeep(const QUuid& recorder, std::shared_ptr<void> records);
    QString labelOf(const QUuid& recorder);

    DVRConnectManager* connectManager = nullptr;
    std::unique_ptr<IfCommandFacade> commandFacade;

    // Guards everything below.
    mutable QMutex lock;
    QUuid searchDevice;
    const KyvSearchedAlarmMessageResult* searchResult = nullptr;
    // The recorder whose search was accepted and has not completed yet.
    QUuid searchRunningOn;
    std::shared_ptr<void> searchRecords;
    std::vector<std::unique_ptr<AlarmRefreshTarget>> targets;
    QList<AlarmRefreshResultInfo> results;
    int pendingCount = 0;
    int cycle = 0;
    bool cycleOpen = false;
};
