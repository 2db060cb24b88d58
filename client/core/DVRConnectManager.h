#pragma once

#include <QList>
#include <QMutex>
#include <QThread>
#include <QUuid>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <future>

#include "QuorSDK.h"
#include "core/DvrConnectionInfo.h"
#include "core/RecorderJobs.h"
#include "core/RecorderStore.h"

// The one process-wide owner of every recorder connection. Its own thread initialises the SDK, connects each
// recorder of the list, checks at an interval that connected recorders are alive and that the others answer
// again, disconnects lost ones, and at the end releases the SDK. Other threads take it with getInstance
// (the instance mutex stays held until returnInstance), borrow a service handle for one request at a time
// (the service's mutex stays held until returnServiceHandle), count their live-preview and playback use of a
// recorder, and follow its signals, which are emitted on the manager's thread.
//
// Every operation works on a copy of an entry taken under the list mutex and writes it back under it; no
// thread waits for a service mutex or a stream unit while it holds the list mutex.
class DVRConnectManager : public QThread {
    Q_OBJECT

public:
    // How the status check tests a recorder.
    enum DisconnectionJudgment { None = 0, IcmpEchoJudgment = 1, SdkCheckJudgment = 2 };

    // Ends the running two-way audio of a recorder (of every recorder for the null QUuid) and returns when
    // it has ended; the main window registers it.
    using TwoWayAudioStopper = std::function<void(const QUuid&)>;

    // The manager with the instance mutex held (wait true: waited for; false: tried, null when busy), made
    // on first use; null once it is terminating.
    static DVRConnectManager* getInstance(bool wait);
    static void returnInstance();
    // The manager while it exists, also while it terminates, without the instance mutex: a service handle
    // borrowed before the close goes back through it.
    static DVRConnectManager* lendingInstance() { return instance.load(); }
    static void setTwoWayAudioStopper(TwoWayAudioStopper stopper);

    ~DVRConnectManager() override;

    // Asks the thread to end: it disconnects every recorder, releases the SDK and emits terminatedThread().
    void close();

    // The recorder store.
    void readIni();
    bool prepareNvrFolder();
    void convertDvrInfo();
    DvrConnectionInfo readDvrIni(const QUuid& dvrId) const;
    bool writeDvrIni(const DvrConnectionInfo& entry) const;
    bool appendDvrList(const QUuid& dvrId) const;
    bool writeDvrList();

    // The connection life cycle; only the manager's thread and the list-change slots call these.
    void resetEntry(int index);
    void resetAllEntries();
    void connectAll();
    void connectDevice(int index, bool tryLock);
    int openAllService(int index);
    void getExtraConnectInfo(int index, KyvHandle device);
    void disconnectDevice(int index);
    // Starts a status check of every recorder that has no job running.
    void checkDVRConnectionStatus();
    // The alive check; a recorder that gives no answer within the status check's time-out counts as lost.
    bool checkServerALive(int index);
    bool pingDevice(int index);
    void terminateAll();

    // A recorder's service handle for one request, with the service's mutex held until returnServiceHandle;
    // null when the manager stops, the recorder is not listed, not connected, still connecting (for other
    // threads than the manager's), being disconnected (services other than 1 and 2), the service did not
    // open, or (tryLock) the service is busy.
    KyvHandle getServiceHandle(const QUuid& recorder, int service, bool tryLock);
    void returnServiceHandle(const QUuid& recorder, int service);
    // Makes the recorder's waiting playback requests give up now, without waiting for the playback
    // service's mutex, which a request waiting on a silent recorder holds up to the device time-out.
    void abortPlaybackWaits(const QUuid& recorder);

    // Look-ups; a recorder not listed gives -1, the null QUuid or the default entry (address, user name and
    // password "0", port 0).
    int getIndexByUUID(const QUuid& recorder);
    DvrConnectionInfo getDvrConnectionInfoByIndex(int index);
    DvrConnectionInfo getDvrConnectionInfoByUUID(const QUuid& recorder);
    QUuid getDVRIdByIndex(int index);
    QUuid getDVRIdByDeviceHandle(KyvHandle device);
    QList<DvrConnectionInfo> getDvrConnectionInfoList();

    // A live-preview or playback user takes one of the recorder's 32 or 64 units before it starts and gives
    // it back when it stops; a disconnect waits until all are back. A ref that finds no free unit is refused
    // at once (false) and the user does not start. A deref gives back no more units than were taken.
    bool refPreviewServiceHandle(int index);
    void derefPreviewServiceHandle(int index);
    bool refPlaybackServiceHandle(int index);
    void derefPlaybackServiceHandle(int index);
    bool refPreviewServiceHandleByUUID(const QUuid& recorder);
    void derefPreviewServiceHandleByUUID(const QUuid& recorder);
    bool refPlaybackServiceHandleByUUID(const QUuid& recorder);
    void derefPlaybackServiceHandleByUUID(const QUuid& recorder);

    bool isInitFinished() const { return initFinished.load(); }
    // Whether an addition or a removal of a recorder runs; pages refuse a second one meanwhile.
    bool isListChangeRunning() const { return listBusy(); }

    // Called by the SDK's message handlers on its threads: emits receivedNotifciation for the recorder of the
    // device handle (the null QUuid for one not listed), on the calling thread; nothing once the manager
    // terminates. The code travels as a pointer-sized value.
    static void relayNotification(int service, KyvHandle device, KyvHandle serviceHandle, KyvCode event,
                                  void* data, intptr_t code);

    // For tests: as if an addition or a removal of a recorder were running.
    void setListChangeRunningForTest(bool adding, bool deleting);

    // For tests: shorter intervals of the status check and the list's clean-up.
    void setCheckIntervals(std::chrono::milliseconds check, std::chrono::milliseconds cleanUp);
    // For tests: a shorter bound of a disconnect's waits (the device time-out).
    void setCloseWaitLimit(std::chrono::milliseconds limit);
    // The time-out the recorders are logged in with; every request on them ends within it, and a request
    // that took all of it got no answer.
    std::chrono::seconds deviceTimeout() const { return std::chrono::seconds(deviceTimeoutSeconds.load()); }
    // For tests, before the recorders connect: a shorter device time-out.
    void setDeviceTimeout(std::chrono::seconds timeout);
    // For tests that make several managers in one process: once the previous one has terminated, the next
    // getInstance makes a new one.
    static void allowNewInstanceAfterTermination();
    // For tests: called on the creating thread with each new manager before its thread starts, so that its
    // first signals can be followed.
    static void setConstructionObserver(std::function<void(DVRConnectManager&)> observer);

signals:
    void receivedNotifciation(QUuid recorder, int service, KyvCode event, void* data, void* code);
    void internalReceivedNotifciation(QUuid recorder, int service, KyvCode event, void* data, void* code);
    void receiveVideo(KyvHandle stream, KyvUserDefinedData* userData, KyvFrameData* frame);
    void receiveAudio(KyvHandle stream, KyvUserDefinedData* userData, KyvFrameData* frame);
    void receivePos(KyvHandle stream, KyvUserDefinedData* userData, KyvFrameData* frame);
    void initFinish();
    void terminatingThread();
    void terminatedThread();
    void internalDeviceDisconnected(QUuid recorder);
    void deviceDisconnecting(QUuid recorder);
    void deviceDisconnected(QUuid recorder);
    void deviceConnected(QUuid recorder);
    void deviceAdded(QUuid recorder);
    void deviceRemovedINI(QUuid recorder);
    void deviceRemoved(QUuid recorder);
    void deviceRemoving(QUuid recorder);
    void deviceModified(QUuid recorder);

public slots:
    void emitReceivedNotifciation(QUuid recorder, int service, KyvCode event, void* data, void* code);
    void emitDeviceDisconnected(QUuid recorder);
    void setDeviceCanCheckFlag(QUuid recorder, bool canCheck);
    void setUpgradingStatusSlot(QUuid recorder, bool upgrading);
    void onCheckStatusTimeout();
    void garbageCollectionFromList();

    // Recorder list changes made by this client: the files are written and the other programs told over the
    // local channel (1001 added, 1002 removed, 1003 changed, with the braced QUuid).
    void addDeviceConnectInfo(DvrConnectionInfo info);
    void deleteDeviceConnectInfo(DvrConnectionInfo info);
    void modifyDeviceConnectInfo(DvrConnectionInfo info);
    // The same changes made by another program, which wrote the files already.
    void addDevice(QUuid recorder);
    void removeDevice(QUuid recorder);
    void modifyDevice(QUuid recorder);
    void recvCmd(int id, QString text);

protected:
    void run() override;

private:
    // How long a recorder that is not connected gets to answer the check whether it is there.
    static constexpr int kCheckTimeoutSeconds = 5;
    static constexpr int kDeviceTimeoutSeconds = 60;

    using Deadline = std::chrono::steady_clock::time_point;
    // The service whose handle is the recorder's login.
    static constexpr int kDeviceService = 0;

    DVRConnectManager();

    void runLoop();
    void scheduleCheck();
    void setLoopWakeable(bool wakeable);
    // One recorder's status check, as its job: a lost recorder is disconnected, an answering one connected.
    void checkRecorder(const QUuid& recorder);
    // A recorder whose connection the SDK reports lost is checked at once.
    void checkRecorderNow(const QUuid& recorder);
    // Emitted at once, or, from a recorder's job, on the manager's thread behind that job's earlier signals.
    void emitForRecorder(void (DVRConnectManager::*signal)(QUuid), const QUuid& recorder);
    // Waits for the recorder's alive check, also one that gave no answer in time: the handle it uses stays
    // open until it ends.
    void waitForAliveCall(const QUuid& recorder, Deadline deadline);
    // The list's clean-up, put off while recorder jobs run, since it shifts the indices they use.
    void collectRemovals();
    bool listBusy() const { return isDeletingNVR.load() || isAddingNVR.load(); }
    static void stopTwoWayAudio(const QUuid& recorder);
    static void sendToOtherPrograms(int command, const QUuid& recorder);
    // A listed recorder without a usable file: a damaged file is kept aside, a missing one reported.
    void reportUnusableRecorderFile(const QUuid& recorder, const QString& fault) const;
    static QString unreadablePasswordText();
    // A recorder file that another program announced: false, with the reason in the log, when it cannot be
    // used (`change` names the announcement).
    bool isAnnouncedFileUsable(const QUuid& recorder, const char* change) const;
    // The operation's name with the calling thread, on the debug output.
    static void trace(const char* operation);

    // An addition or a removal; `ownChange` for those of this client. An addition lists and stores the
    // recorder; on the manager's thread its connect and deviceAdded follow as the recorder's job, on the
    // caller's thread otherwise.
    void addEntry(const DvrConnectionInfo& info, bool ownChange);
    // An added recorder that answers is connected (unless it is being removed meanwhile); then deviceAdded.
    void connectAddedEntry(const QUuid& recorder, bool ownChange);
    void connectIfAnswering(int index);
    void removeEntry(const QUuid& recorder, bool ownChange);
    void setRemoveState(const QUuid& recorder, int32_t state);

    // With the list mutex held.
    bool inList(int index) const { return index >= 0 && index < dvrConnectionInfoList.size(); }
    int indexOfLocked(const QUuid& recorder) const;
    bool mayLend(const DvrConnectionInfo& entry, int service) const;
    // The entry of that index, or of the copy's recorder, under the list mutex.
    DvrConnectionInfo copyEntry(int index);
    DvrConnectionInfo copyEntry(const QUuid& recorder);
    // Writes a copy back into the entry of its recorder. Flags that other threads set meanwhile (check and
    // upgrade flags, removal state) stay as they are in the list.
    void writeBack(const DvrConnectionInfo& copy);
    void forgetServiceHandle(const QUuid& recorder, int service);
    // When a disconnect stops waiting: the close limit after its start, and after the close at the latest, so
    // that the program ends within the device time-out after its window, whatever a request left held.
    Deadline waitDeadline() const;
    // The mutex taken before the deadline; false, and logged with the service number, when it was not.
    static bool lockBefore(QMutex* mutex, Deadline deadline, int service);
    void closeAllService(int index, Deadline deadline);
    // False when the recorder left the list meanwhile; true also when the deadline passed with units taken.
    bool waitForStreamUsers(int index, QSemaphore* users, int units, const char* waitText,
                            const char* goneText, Deadline deadline);

    static std::atomic<DVRConnectManager*> instance;
    static QMutex instanceMutex;
    static std::atomic<bool> isTerminating;

    // Set once the SDK is released; handle requests and look-ups then return nothing.
    std::atomic<bool> loopEnd{false};
    // Whether close() may wake the thread's event dispatcher: only while the run loop may wait in it, as the
    // thread deletes the dispatcher when it ends.
    QMutex wakeMutex;
    bool loopWakeable = false;
    // Guards dvrConnectionInfoList and every entry in it.
    mutable QMutex listMutex;
    QList<DvrConnectionInfo> dvrConnectionInfoList;
    std::atomic<bool> initFinished{false};
    RecorderStore store;
    int disconnectionJudgmentType = SdkCheckJudgment;
    std::atomic<bool> isDeletingNVR{false};
    std::atomic<bool> isAddingNVR{false};
    std::atomic<int> pendingRemovals{0};
    std::atomic<Qt::HANDLE> runThreadId{nullptr};
    std::atomic<int64_t> checkIntervalMs{5000};
    std::atomic<int64_t> cleanUpIntervalMs{600000};
    std::atomic<int> deviceTimeoutSeconds{kDeviceTimeoutSeconds};
    std::atomic<int64_t> closeWaitMs{kDeviceTimeoutSeconds * 1000};
    // When close() was first called, in steady-clock milliseconds; 0 before.
    std::atomic<int64_t> closeRequestedMs{0};
    // Enough for every hung recorder's job and its alive check with room for the healthy ones.
    static constexpr int kMaxJobThreads = 32;
    // Owned by the manager's thread.
    RecorderJobs jobs{*this, kMaxJobThreads};
    bool removalRetryArmed = false;
    // The alive check under way or left without an answer, by recorder; under the list mutex.
    QHash<QUuid, std::shared_future<int>> aliveCalls;
};
