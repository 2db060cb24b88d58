#pragma once

#include <QDateTime>
#include <QList>
#include <QMutex>
#include <QThread>
#include <QUuid>

#include <atomic>
#include <memory>

#include "KyvCode.h"
#include "QuorSDK.h"
#include "core/IfBase.h"
#include "core/IfCommand.h"
#include "interface/preview_playback/SnapshotResult.h"
#include "interface/preview_playback/TimeLinePeriod.h"
#include "interface/preview_playback/timeline/ProgressBarSearchRecords.h"

class DVRConnectManager;
class IfCommandFacade;

// The search thread of one time-line row: fetches one camera's recording time line of one day from the
// recorder on its own event loop and turns the answer into the row's list of periods. The row calls
// getSnapshot, stopSearch and terminateSearch on the GUI thread; the answer arrives through the search
// callback given to the constructor, which hands kind-1 answers to onReceiveCallback.
class IfProgressBarItemThread : public QThread, public IfBase {
    Q_OBJECT

public:
    static constexpr int kStateClosed = 0;
    static constexpr int kStateOpen = 1;
    static constexpr int kStateSearching = 2;
    static constexpr int kStateDone = 3;

    // Starts the thread; the row then moves it to itself.
    IfProgressBarItemThread(QObject* parent, KyvEventSearchCallback callback);
    ~IfProgressBarItemThread() override;

    QUuid getSnapshot(quint64 time, int camera, int value, SnapshotResult* slot, const QUuid& recorder,
                      QList<TimeLinePeriod>* list);
    void stopSearch();
    void terminateSearch();

    // The user data its search requests carry, by which an answer is matched to its thread.
    const void* searchUserData() const { return &userData; }
    // Called on the SDK's callback thread with the search's request record.
    void onReceiveCallback(KyvCode code, const KyvEventSearchInfo* record, int value);

    int execute(const QUuid& recorder, int op, int service, int id, intptr_t param1, intptr_t param2) override;

signals:
    void internalWaitCmdProcess();
    void internalSetSearch(QUuid id, quint64 time, int camera, int value, SnapshotResult* slot, QUuid recorder,
                           QList<TimeLinePeriod>* list);
    void internalStartSearch();
    void internalStopSearch();
    void internalTerminateSearch();
    void receiveSnapshotResult(KyvCode code, int size, QDateTime day, void* slot, void* list);
    void dvrDisconnected(QUuid recorder);
    void searchCompleted(QUuid id, KyvCode code);
    void serverBusy(QUuid id, QDateTime day);
    void serverTimeOut(QUuid id, QDateTime day);

public slots:
    void onInternalWaitCmdProcess();
    void onInternalSetSearch(QUuid id, quint64 time, int camera, int value, SnapshotResult* slot, QUuid recorder,
                             QList<TimeLinePeriod>* list);
    void onInternalStartSearch();
    void onInternalStopSearch();
    void onInternalTerminateSearch();
    void onReceiveSnapshotResult(KyvCode code, int size, QDateTime day, void* slot, void* list);
    void onDvrDisconnected(QUuid recorder);

private:
    bool isDraining();
    void setDraining();
    void open();
    void close();
    void stopRunningSearch();
    int sendControl(int control, intptr_t param);
    void reportBusyLater(const QUuid& id, const QDateTime& day);
    QDateTime requestedDay() const;
    void failStart(int result, const char* busyText, const char* failedText);
    void completeDay(int size);
    int serverFlag();
    void discardWrongAnswer(SnapshotResult* slot, QList<TimeLinePeriod>* list);

    QMutex flagMutex;
    bool draining = false;
    mutable QMutex stateMutex;
    int currentState = kStateClosed;
    bool referenced = false;
    QUuid currentRecorder;
    QUuid requestId;
    // The camera of the search as the row's calls log it from the GUI thread.
    std::atomic<int> searchCamera{0};
    SnapshotResult* currentSlot = nullptr;
    QList<TimeLinePeriod>* currentList = nullptr;
    DVRConnectManager* connectionManager = nullptr;
    std::unique_ptr<IfCommandFacade> commandFacade;
    KyvEventSearchCallback searchCallback = nullptr;
    QMetaObject::Connection parentConnection;

    KyvEventSearchInfo searchRequest{};
    KyvEventSearchBuffer bufferDescriptor{};
    KyvEventSearchWindow timeRange{};
    ProgressBarSearchResult resultDescriptor;
    ProgressBarSearchUserData userData;
};
