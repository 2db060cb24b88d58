/*
 * Runs the thread that connects to the recorders, watches them and closes them again, and keeps
 * the list of entries that other threads query. The loop starts timed checks and posts the slow
 * SDK work as jobs for a recorder. A job works on a copy of the entry and writes it back under the
 * list mutex, so that the list stays free during a login. Callers borrow the manager or a service
 * handle by taking its mutex and must give it back. At the end the jobs finish, the recorders are
 * disconnected and the SDK is released.
 */
#include "core/DVRConnectManager.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMutexLocker>
#include <QSemaphore>
#include <QSet>
#include <QTimer>
#include <QtDebug>

#include <algorithm>
#include <cstring>
#include <limits>

#include "IcmpEcho.h"
#include "QuorSetting.h"
#include "core/ConnectCredentials.h"
#include "core/DamagedDataFiles.h"
#include "core/IfGlobalObjects.h"
#include "core/PldLog.h"
#include "core/RecorderDetailsReader.h"
#include "core/SecuritySettings.h"
#include "core/ServiceMessageHandlers.h"
#include "core/ServiceNumbers.h"

std::atomic<DVRConnectManager*> DVRConnectManager::instance{nullptr};
QMutex DVRConnectManager::instanceMutex;
// Outlives the manager: until allowNewInstanceAfterTermination() clears it, getInstance() makes no
// new one.
std::atomic<bool> DVRConnectManager::isTerminating{false};

namespace {

constexpr int kAliveService = 4;
constexpr int kLastService = 12;
constexpr int kAliveOption = 1;
constexpr uint32_t kIs64BitServerInfo = 10;
constexpr int kRemovalRetryMs = 30;
constexpr int kStreamUserPollMs = 10;
constexpr auto kPingTimeout = std::chrono::milliseconds(1000);

// Guards the registered stopper and observer.
QMutex stopperMutex;
DVRConnectManager::TwoWayAudioStopper twoWayAudioStopper;
std::function<void(DVRConnectManager&)> constructionObserver;

QString textAt(const char* field, size_t width) {
    // The field need not end in a NUL: strnlen stops at the width, so a field filled to its last
    // byte is not read beyond it.
    return QString::fromUtf8(field, static_cast<qsizetype>(strnlen(field, width)));
}

int64_t steadyNowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// At least 0, at most what a QMutex wait takes.
int millisecondsUntil(std::chrono::steady_clock::time_point deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now())
            .count();
    // The lower bound matters: QMutex::tryLock takes a negative time as "wait without limit". A
    // deadline 5 ms in the past gives -5, which becomes 0, one attempt without waiting.
    return static_cast<int>(std::clamp<int64_t>(left, 0, std::numeric_limits<int>::max()));
}

} // namespace

// A non-null result comes with instanceMutex locked, and the caller must hand it back with
// returnInstance() on the same thread. After null nothing is held. Without `wait`, null can also
// mean that another thread has the manager just now.
DVRConnectManager* DVRConnectManager::getInstance(bool wait) {
    trace("DVRConnectManager::getInstance");
    if (isTerminating.load()) {
        return nullptr;
    }
    if (wait) {
        instanceMutex.lock();
    } else if (!instanceMutex.tryLock()) {
        return nullptr;
    }
    // The flag is tested again because it may have been set while this thread waited for the
    // mutex. If terminateAll() has cleared the instance by then, no new manager is made and the
    // caller gets null.
    if (instance.load() == nullptr && !isTerminating.load()) {
        instance.store(new DVRConnectManager());
    }
    DVRConnectManager* manager = instance.load();
    if (manager == nullptr) {
        instanceMutex.unlock();
    }
    return manager;
}

// Call it only after getInstance() gave a manager. terminateAll() waits for this mutex before it
// clears the list, so a caller that keeps the manager holds up the end of the thread.
void DVRConnectManager::returnInstance() {
    DVRConnectManager* manager = instance.load();
    if (manager == nullptr || manager->loopEnd.load()) {
        return;
    }
    trace("DVRConnectManager::returnInstance");
    instanceMutex.unlock();
}

void DVRConnectManager::setTwoWayAudioStopper(TwoWayAudioStopper stopper) {
    QMutexLocker lock(&stopperMutex);
    twoWayAudioStopper = std::move(stopper);
}

void DVRConnectManager::allowNewInstanceAfterTermination() {
    // Does nothing while a manager still exists: clearing the flag then would cancel a termination
    // that is under way.
    if (instance.load() == nullptr) {
        isTerminating.store(false);
    }
}

void DVRConnectManager::setConstructionObserver(std::function<void(DVRConnectManager&)> observer) {
    QMutexLocker lock(&stopperMutex);
    constructionObserver = std::move(observer);
}

void DVRConnectManager::trace(const char* operation) {
    qDebug("%s %p", operation, QThread::currentThreadId());
}

void DVRConnectManager::stopTwoWayAudio(const QUuid& recorder) {
    TwoWayAudioStopper stopper;
    {
        QMutexLocker lock(&stopperMutex);
        // Copied under the mutex and called without it, so that a stopper may take its time or
        // register another one without blocking on stopperMutex.
        stopper = twoWayAudioStopper;
    }
    if (stopper) {
        stopper(recorder);
    }
}

DVRConnectManager::DVRConnectManager() {
    // Must come before start(): run() resets and connects the entries that this call puts in the
    // list.
    readIni();
    // Registered by name so that signals with these types can be queued between threads.
    qRegisterMetaType<QUuid>("QUuid");
    qRegisterMetaType<KyvCode>("KyvCode");
    qRegisterMetaType<DvrConnectionInfo>("DvrConnectionInfo");
    // Direct, so that the relay runs on the raising thread before the emit returns; the raw
    // pointers it carries do not wait in an event queue.
    connect(this, &DVRConnectManager::internalReceivedNotifciation, this,
            &DVRConnectManager::emitReceivedNotifciation, Qt::DirectConnection);
    // The program may make the global objects, with the channel's client, after the manager.
    IfGlobalObjects::whenCreated(this, [this](IfGlobalObjects& globals) {
        connect(globals.getIpcClient(), &IPCClient::recvCmd, this, &DVRConnectManager::recvCmd);
    });
    // Queued slot calls run inside the loop of the manager's own thread.
    moveToThread(this);
    // The observer is called before the thread starts, so that whatever it connects is in place
    // for the first signals of run().
    std::function<void(DVRConnectManager&)> observer;
    {
        QMutexLocker lock(&stopperMutex);
        observer = constructionObserver;
    }
    if (observer) {
        observer(*this);
    }
    start(QThread::InheritPriority);
}

DVRConnectManager::~DVRConnectManager() {
    // close() only asks for the end; wait() then blocks until run() has disconnected the recorders
    // and released the SDK.
    close();
    wait();
}

void DVRConnectManager::close() {
    qDebug("DVRConnectManager::close() begin Set terminating flag \n");
    int64_t notYet = 0;
    // Only the first call sets the time: with calls at 1000 ms and 5000 ms it stays 1000, so a
    // repeated close() does not lengthen the waits that waitDeadline() measures from it.
    closeRequestedMs.compare_exchange_strong(notYet, steadyNowMs());
    isTerminating.store(true);
    // Held across the wake-up, since run() needs the same mutex to mark its loop as left; the
    // dispatcher therefore stays in place while it is woken. If the loop has not been marked yet,
    // it finds isTerminating set before its first wait.
    QMutexLocker lock(&wakeMutex);
    if (!loopWakeable) {
        return;
    }
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance(this)) {
        dispatcher->wakeUp();
    }
    qDebug("DVRConnectManager::close() end Set terminating flag \n");
}

// The recorder store.

// A recorder listed twice is connected once; a listed one whose file is missing or damaged has nothing to
// connect with, and the operator learns which file it is (a damaged one is kept aside for a repair).
void DVRConnectManager::readIni() {
    // Built apart from the shared list and put in place in one step at the end, so that file
    // checks and reports run without the list mutex.
    QList<DvrConnectionInfo> list;
    QSet<QUuid> listed;
    for (const DvrConnectionInfo& entry : store.readIni()) {
        if (listed.contains(entry.dvrId)) {
            writePldLog(kWarningLevel, __FILE__, __LINE__, __func__, "%s is listed more than once",
                        qUtf8Printable(entry.dvrId.toString(QUuid::WithBraces)));
        } else if (const QString fault = store.recorderFileFault(entry.dvrId); !fault.isEmpty()) {
            reportUnusableRecorderFile(entry.dvrId, fault);
        } else {
            // The entry stays in the list and can be looked up, but connectDevice() turns it away
            // before any login.
            if (entry.passwordUnreadable) {
                DamagedDataFiles::report(store.recorderFilePath(entry.dvrId), unreadablePasswordText());
            }
            list.append(entry);
        }
        // Unusable recorders are noted too, so a second listing of one is logged as a repetition
        // and its file is not handled twice.
        listed.insert(entry.dvrId);
    }
    QMutexLocker lock(&listMutex);
    dvrConnectionInfoList = list;
}

void DVRConnectManager::reportUnusableRecorderFile(const QUuid& recorder, const QString& fault) const {
    const QString path = store.recorderFilePath(recorder);
    // A file that exists is the damaged one and is moved aside; a missing one leaves only the
    // report to make.
    if (QFileInfo::exists(path)) {
        DamagedDataFiles::keepAside(path, fault);
    } else {
        DamagedDataFiles::report(path, tr("the recorder list names it, but %1").arg(fault));
    }
}

QString DVRConnectManager::unreadablePasswordText() {
    return tr("its password cannot be read with the key of %1, so the recorder is not logged in to; "
              "enter the password again or repair that file")
        .arg(QDir::toNativeSeparators(securityFilePath()));
}

// A recorder file that another program announced: false, with the reason in the log, when it cannot be used.
bool DVRConnectManager::isAnnouncedFileUsable(const QUuid& recorder, const char* change) const {
    // Unlike reportUnusableRecorderFile(), this leaves the file where it is and only logs the
    // fault.
    const QString fault = store.recorderFileFault(recorder);
    if (!fault.isEmpty()) {
        writePldLog(kWarningLevel, __FILE__, __LINE__, __func__, "the %s recorder %s is not taken: %s",
                    change, qUtf8Printable(store.recorderFilePath(recorder)), qUtf8Printable(fault));
        return false;
    }
    return true;
}

bool DVRConnectManager::prepareNvrFolder() {
    QList<DvrConnectionInfo> converted;
    const bool existed = store.prepareNvrFolder(converted);
    // The converted entries replace the list only when the store reports that the folder was not
    // there; otherwise the entries already in the list stay.
    if (!existed) {
        QMutexLocker lock(&listMutex);
        dvrConnectionInfoList = converted;
    }
    return existed;
}

void DVRConnectManager::convertDvrInfo() {
    QList<DvrConnectionInfo> converted = store.convertDvrInfo();
    QMutexLocker lock(&listMutex);
    dvrConnectionInfoList = converted;
}

DvrConnectionInfo DVRConnectManager::readDvrIni(const QUuid& dvrId) const {
    return store.readDvrIni(dvrId);
}

bool DVRConnectManager::writeDvrIni(const DvrConnectionInfo& entry) const {
    return store.writeDvrIni(entry);
}

bool DVRConnectManager::appendDvrList(const QUuid& dvrId) const {
    return store.appendDvrList(dvrId);
}

bool DVRConnectManager::writeDvrList() {
    QMutexLocker lock(&listMutex);
    return store.writeDvrList(dvrConnectionInfoList);
}

// The thread.

void DVRConnectManager::run() {
    setLoopWakeable(true);
    trace("DVRConnectManager::run");
    runThreadId.store(QThread::currentThreadId());
    // The order counts from here on. The SDK must be ready before the first login, and the entries
    // need their locks before initFinish tells others that they may ask. kyvRelease() comes after
    // terminateAll(), which still closes handles through the SDK.
    kyvInitialize();
    resetAllEntries();
    initFinished.store(true);
    emit initFinish();
    connectAll();
    runLoop();
    qDebug("thread 1 terminate begin \n");
    emit terminatingThread();
    terminateAll();
    qDebug("thread 1 terminate end \n");
    qDebug("thread 1 terminate kyvRelease \n");
    kyvRelease();
    // From here on the handle calls and the look-ups that test this flag return at once, without
    // touching the list.
    loopEnd.store(true);
    qDebug("thread 1 terminate loopEnd=true; \n");
    emit terminatedThread();
}

void DVRConnectManager::runLoop() {
    jobs.setOnIdleRecorder([this] { collectRemovals(); });
    scheduleCheck();
    QTimer cleanUp;
    cleanUp.setSingleShot(true);
    // The timer is single-shot and starts again at the end of its own handler, so that runs do not
    // pile up and a changed interval counts from the next round.
    connect(&cleanUp, &QTimer::timeout, this, [this, &cleanUp] {
        // An entry is taken out only while no job runs, because jobs carry list indexes that a
        // removal would shift.
        if (!listBusy() && jobs.idle()) {
            garbageCollectionFromList();
        }
        cleanUp.start(static_cast<int>(cleanUpIntervalMs.load()));
    });
    cleanUp.start(static_cast<int>(cleanUpIntervalMs.load()));
    while (!isTerminating.load()) {
        // Sleeps until an event arrives. Setting isTerminating is not an event, which is why
        // close() also wakes the dispatcher; otherwise the flag would be seen only at the next
        // timer or queued call.
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    setLoopWakeable(false);
    cleanUp.stop();
    // Recorder jobs end by themselves once terminating; their last signals still go out.
    jobs.finish();
}

void DVRConnectManager::setLoopWakeable(bool wakeable) {
    QMutexLocker lock(&wakeMutex);
    loopWakeable = wakeable;
}

// Paced by a timer on the steady clock, so that setting the workstation's clock does not start a check.
void DVRConnectManager::scheduleCheck() {
    // Each run arms the next one, so the interval is read afresh every time, and the chain ends by
    // itself once the manager is terminating.
    QTimer::singleShot(static_cast<int>(checkIntervalMs.load()), this, [this] {
        if (isTerminating.load()) {
            return;
        }
        if (listBusy()) {
            qDebug("DVRConnectManager::run() isDeletingNVR||isAddingNVR == true \n");
        } else {
            collectRemovals();
            checkDVRConnectionStatus();
        }
        scheduleCheck();
    });
}

void DVRConnectManager::collectRemovals() {
    // The armed flag keeps this to one retry timer, however often the method is called meanwhile.
    if (pendingRemovals.load() <= 0 || removalRetryArmed) {
        return;
    }
    if (!listBusy() && jobs.idle()) {
        garbageCollectionFromList();
    }
    // Each clean-up removes one entry at most, so three that are ready go in three rounds, 30 ms
    // apart. While jobs run no timer is needed: the idle callback set in runLoop() leads back
    // here.
    if (pendingRemovals.load() > 0 && jobs.idle()) {
        removalRetryArmed = true;
        QTimer::singleShot(kRemovalRetryMs, this, [this] {
            removalRetryArmed = false;
            collectRemovals();
        });
    }
}

void DVRConnectManager::setCheckIntervals(std::chrono::milliseconds check,
                                          std::chrono::milliseconds cleanUp) {
    // Running timers keep their old interval; the new values count when the timers are next armed.
    checkIntervalMs.store(check.count());
    cleanUpIntervalMs.store(cleanUp.count());
}

void DVRConnectManager::setCloseWaitLimit(std::chrono::milliseconds limit) {
    closeWaitMs.store(limit.count());
}

void DVRConnectManager::setDeviceTimeout(std::chrono::seconds timeout) {
    deviceTimeoutSeconds.store(static_cast<int>(timeout.count()));
}

DVRConnectManager::Deadline DVRConnectManager::waitDeadline() const {
    // Normally the full limit from now, but after close() the limit runs from the close request,
    // so that all recorders share it. With a limit of 10 s and a close 4 s ago, 6 s are left, not
    // 10.
    int64_t endMs = steadyNowMs() + closeWaitMs.load();
    if (const int64_t closedMs = closeRequestedMs.load(); closedMs != 0) {
        endMs = std::min(endMs, closedMs + closeWaitMs.load());
    }
    return Deadline(std::chrono::milliseconds(endMs));
}

// True means that the mutex is now held and the caller must unlock it; after false it is not held.
bool DVRConnectManager::lockBefore(QMutex* mutex, Deadline deadline, int service) {
    if (mutex->tryLock(millisecondsUntil(deadline))) {
        return true;
    }
    writePldLog(kErrorLevel, __FILE__, __LINE__, __func__,
                "Service %d was not given back within the device time-out; it is left open", service);
    return false;
}

void DVRConnectManager::resetEntry(int index) {
    if (!inList(index)) {
        return;
    }
    // Handles are forgotten here, not closed, so this suits only an entry with nothing open, as at
    // the start of run(). The caller holds listMutex.
    DvrConnectionInfo& entry = dvrConnectionInfoList[index];
    entry.connected = false;
    entry.checkStatus = 0;
    entry.aliveHandle = nullptr;
    entry.connectCompleted = false;
    for (DvrConnectionInfo::HandlePair& pair : entry.handles) {
        pair.handle = nullptr;
    }
    entry.createLocks();
    entry.isDeleting = false;
    entry.removeState = 0;
    entry.isUpgrading = false;
    entry.canCheck = true;
}

void DVRConnectManager::resetAllEntries() {
    QMutexLocker lock(&listMutex);
    for (int index = 0; index < dvrConnectionInfoList.size(); ++index) {
        DvrConnectionInfo& entry = dvrConnectionInfoList[index];
        entry.isDisconnecting = false;
        entry.is64Bit = 0;
        resetEntry(index);
    }
}

void DVRConnectManager::connectAll() {
    // Goes over a copy, which is empty when the manager is already terminating; then nothing is
    // posted.
    for (const DvrConnectionInfo& entry : getDvrConnectionInfoList()) {
        const QUuid recorder = entry.dvrId;
        jobs.post(recorder, [this, recorder] {
            // The job carries the recorder's id and looks up the index when it runs, since the
            // list may have changed since it was posted.
            const int index = getIndexByUUID(recorder);
            // With the echo judgment a recorder must answer a ping first, so that an absent host
            // does not cost a whole login time-out. With the other judgments the login is tried
            // straight away.
            if (index >= 0 && (disconnectionJudgmentType != IcmpEchoJudgment || pingDevice(index))) {
                connectDevice(index, false);
            }
        });
    }
}

void DVRConnectManager::terminateAll() {
    QList<DvrConnectionInfo> entries;
    {
        QMutexLocker lock(&listMutex);
        entries = dvrConnectionInfoList;
    }
    for (int index = 0; index < entries.size(); ++index) {
        qDebug("terminating begin disconnectDevice \n");
        // Sent for each entry, connected or not; disconnectDevice() then returns at once for one
        // that is not connected.
        emit deviceRemoving(entries[index].dvrId);
        disconnectDevice(index);
    }
    // Only now: a connect holds a recorder's mutex while its requests take the instance mutex, and no one
    // gets the instance meanwhile anyway, as it is terminating.
    qDebug("terminating begin mutex lock \n");
    instanceMutex.lock();
    qDebug("terminating begin list clear \n");
    {
        QMutexLocker lock(&listMutex);
        dvrConnectionInfoList.clear();
    }
    qDebug("terminating end list clear \n");
    // Cleared before the mutex is freed, so that a thread waiting in getInstance() finds no
    // manager and returns null.
    instance.store(nullptr);
    instanceMutex.unlock();
    isTerminating.store(true);
}

// Entry copies.

int DVRConnectManager::indexOfLocked(const QUuid& recorder) const {
    // The caller holds listMutex, and the index holds good only as long as it does: a removal
    // moves the later entries down by one.
    for (int index = 0; index < dvrConnectionInfoList.size(); ++index) {
        if (dvrConnectionInfoList[index].dvrId == recorder) {
            return index;
        }
    }
    return -1;
}

DvrConnectionInfo DVRConnectManager::copyEntry(int index) {
    QMutexLocker lock(&listMutex);
    // An index outside the list gives a default entry, which getExtraConnectInfo() recognises by
    // its null dvrId.
    return inList(index) ? dvrConnectionInfoList[index] : DvrConnectionInfo();
}

DvrConnectionInfo DVRConnectManager::copyEntry(const QUuid& recorder) {
    QMutexLocker lock(&listMutex);
    const int index = indexOfLocked(recorder);
    return index < 0 ? DvrConnectionInfo() : dvrConnectionInfoList[index];
}

// Stores a worked-on copy over the listed entry. It is found by id, so a recorder removed
// meanwhile does not come back.
void DVRConnectManager::writeBack(const DvrConnectionInfo& copy) {
    QMutexLocker lock(&listMutex);
    const int index = indexOfLocked(copy.dvrId);
    if (index < 0) {
        return;
    }
    DvrConnectionInfo& entry = dvrConnectionInfoList[index];
    // These four can change in the list while a job works on its copy, for example through
    // setUpgradingStatusSlot() during a login; the listed values win. The other fields are
    // overwritten, so a caller must take a fresh copy after a call that changed the entry.
    const bool canCheck = entry.canCheck;
    const bool isUpgrading = entry.isUpgrading;
    const bool isDeleting = entry.isDeleting;
    const int32_t removeState = entry.removeState;
    entry = copy;
    entry.canCheck = canCheck;
    entry.isUpgrading = isUpgrading;
    entry.isDeleting = isDeleting;
    entry.removeState = removeState;
}

// Connect.

void DVRConnectManager::connectDevice(int index, bool tryLock) {
    // Logs in, opens the services and reads the recorder's details, with the recorder's device
    // mutex held from the login until the details are stored. With tryLock it gives up when
    // another connect or disconnect holds that mutex.
    if (isTerminating.load()) {
        return;
    }
    DvrConnectionInfo entry;
    {
        QMutexLocker lock(&listMutex);
        trace("DVRConnectManager::connectDevice");
        if (!inList(index)) {
            return;
        }
        entry = dvrConnectionInfoList[index];
        qDebug("Begin connectDevice %d", index);
    }
    if (entry.passwordUnreadable) {
        qDebug("Recorder %d not connected: its stored password cannot be read", index);
        return;
    }
    ConnectCredentials credentials;
    // Done before the mutex is taken, so that a refused text needs no clean-up.
    if (!credentials.fill(entry)) {
        writePldLog(kErrorLevel, __FILE__, __LINE__, __func__,
                    "Recorder %d not connected: its address, user name or password is longer than 255 bytes",
                    index);
        return;
    }
    if (entry.deviceHandleMutex == nullptr) {
        entry.createLocks();
    }
    QMutex* deviceMutex = entry.deviceHandleMutex;
    if (tryLock) {
        if (!deviceMutex->tryLock()) {
            qDebug("Begin kyvInitializeDevice eviceHandleMutex->tryLock() fail \n");
            return;
        }
    } else {
        deviceMutex->lock();
    }
    qDebug("Begin kyvInitializeDevice %d", index);
    KyvHandle device = nullptr;
    const int result = kyvInitializeDevice(
        &device, credentials.address(), credentials.port(), credentials.user(), credentials.password(), 1,
        deviceTimeoutSeconds.load(), serviceMessageHandler(kDeviceService));
    // Wiped here rather than at the end of the method, because opening the services and reading
    // the details can take a while.
    credentials.clearPassword();
    qDebug("End kyvInitializeDevice %d", index);
    if (result != KYVCODE_S_OKAY) {
        qDebug("end connectDevice fail %d", index);
        deviceMutex->unlock();
        entry.handles[kDeviceService].handle = nullptr;
        writeBack(entry);
        return;
    }
    entry.handles[kDeviceService].handle = device;
    qDebug("Begin kyvOpenService");
    // A second handle to a service that openAllService() also opens for lending. With one of its
    // own, an alive check need not wait for a borrower's mutex. A failure does not stop the
    // connect, but checkServerALive() then answers false.
    if (kyvOpenService(&entry.aliveHandle, device, kAliveService, serviceMessageHandler(kAliveService)) !=
        KYVCODE_S_OKAY) {
        entry.aliveHandle = nullptr;
    }
    qDebug("End kyvOpenService %d", index);
    void* is64Bit = nullptr;
    if (kyvGetDeviceInfo(&is64Bit, device, kIs64BitServerInfo) == KYVCODE_S_OKAY && is64Bit != nullptr) {
        std::memcpy(&entry.is64Bit, is64Bit, sizeof(entry.is64Bit));
    }
    // Must come before openAllService(), which works on its own copy of the listed entry and takes
    // the device handle from it.
    writeBack(entry);
    openAllService(index);
    // Taken afresh, since openAllService() has put the service handles in the list; writing the
    // earlier copy again would lose them.
    entry = copyEntry(entry.dvrId);
    // Set before the details are read, because mayLend() refuses an entry that is not connected.
    // connectCompleted is still false, so for now only the manager's thread and this recorder's
    // own jobs can borrow.
    entry.connected = true;
    entry.isDisconnecting = false;
    writeBack(entry);
    getExtraConnectInfo(index, device);
    entry = copyEntry(entry.dvrId);
    qDebug("end connectDevice ok %d\n", index);
    deviceMutex->unlock();
    // From here on mayLend() admits other threads too.
    entry.connectCompleted = true;
    writeBack(entry);
    if (!isTerminating.load()) {
        emitForRecorder(&DVRConnectManager::deviceConnected, entry.dvrId);
    }
}

int DVRConnectManager::openAllService(int index) {
    DvrConnectionInfo entry = copyEntry(index);
    trace("DVRConnectManager::openAllService");
    if (entry.handles[kDeviceService].mutex == nullptr) {
        return 1;
    }
    const KyvHandle device = entry.handles[kDeviceService].handle;
    // The device mutex is taken first and then one service mutex at a time, in the same order as
    // in closeAllService(), so that the two cannot block each other.
    entry.handles[kDeviceService].mutex->lock();
    for (int service = 1; service <= kLastService; ++service) {
        DvrConnectionInfo::HandlePair& pair = entry.handles[service];
        pair.mutex->lock();
        if (kyvOpenService(&pair.handle, device, service, serviceMessageHandler(service)) != KYVCODE_S_OKAY) {
            // A service that does not open is left null and the rest go on; getServiceHandle()
            // then returns null for that service alone.
            pair.handle = nullptr;
        }
        pair.mutex->unlock();
    }
    entry.handles[kDeviceService].mutex->unlock();
    writeBack(entry);
    return 1;
}

void DVRConnectManager::getExtraConnectInfo(int index, KyvHandle device) {
    if (isTerminating.load() || index < 0 || device == nullptr) {
        return;
    }
    trace("DVRConnectManager::getExtraConnectInfo");
    const DvrConnectionInfo entry = copyEntry(index);
    if (entry.dvrId.isNull()) {
        return;
    }
    const std::unique_ptr<RecorderDetailsReader> details = RecorderDetailsReader::create();
    QString firmwareVersion;
    QString ipCamFirmwareVersion;
    qDebug("Begin getExtraConnectInfo");
    // These requests run without the list mutex, since they borrow handles through the manager,
    // which takes it.
    details->getDeviceFirmwareVersion(entry.dvrId, firmwareVersion, ipCamFirmwareVersion);
    DeviceInformationRecord information{};
    qDebug("Begin getExtraConnectInfo 1");
    details->getDeviceInformation(entry.dvrId, &information);
    std::array<int32_t, 12> userRight{};
    std::array<int32_t, 36> userCameraRight{};
    qDebug("Begin getExtraConnectInfo 2");
    details->getUserControlRight(entry.dvrId, entry.username, userRight, userCameraRight);
    qDebug("Begin getExtraConnectInfo 3");
    qDebug("getExtraConnectInfo 4");
    details->getDeviceInformation(entry.dvrId, &information);
    const QString serverName = details->getDeviceServerName(entry.dvrId);
    QMutexLocker lock(&listMutex);
    // Looked up again because the list may have changed during the requests; for a recorder that
    // is gone the details are dropped.
    const int current = indexOfLocked(entry.dvrId);
    if (current < 0) {
        return;
    }
    DvrConnectionInfo& listed = dvrConnectionInfoList[current];
    listed.firmwareVersion = firmwareVersion;
    listed.ipCamFirmwareVersion = ipCamFirmwareVersion;
    listed.servername = serverName;
    listed.deviceInfoText0 = textAt(information.k147, sizeof(information.k147));
    listed.deviceInfoText1 = textAt(information.k146, sizeof(information.k146));
    listed.deviceInfoText2 = textAt(information.k148, sizeof(information.k148));
    listed.userRight = userRight;
    listed.userCameraRight = userCameraRight;
    qDebug("End getExtraConnectInfo");
}

// Disconnect.

bool DVRConnectManager::waitForStreamUsers(int index, QSemaphore* users, int units, const char* waitText,
                                           const char* goneText, Deadline deadline) {
    // Each user holds one unit, so all units being free means that no one is left: with 4 units
    // and 1 free, 3 users remain. A time-out also gives true and lets the disconnect go on; false
    // comes only when the list has become too short for the index.
    while (users != nullptr && users->available() < units) {
        if (std::chrono::steady_clock::now() >= deadline) {
            writePldLog(kErrorLevel, __FILE__, __LINE__, __func__,
                        "Recorder %d: %d of %d stream users did not stop within the device time-out", index,
                        units - users->available(), units);
            return true;
        }
        qDebug("%s", waitText);
        QThread::msleep(kStreamUserPollMs);
        QMutexLocker lock(&listMutex);
        if (dvrConnectionInfoList.size() < index + 1) {
            qDebug("%s %d list size == %d", goneText, index, static_cast<int>(dvrConnectionInfoList.size()));
            return false;
        }
    }
    return true;
}

void DVRConnectManager::disconnectDevice(int index) {
    // Taken once for all the waits below, so that time spent on stream users is not granted again
    // for the locks.
    const Deadline deadline = waitDeadline();
    DvrConnectionInfo entry;
    {
        QMutexLocker lock(&listMutex);
        trace("DVRConnectManager::disconnectDevice");
        if (index == -1) {
            qDebug("Begin disconnect  index == -1  %d", index);
            return;
        }
        if (!inList(index)) {
            qDebug("Begin disconnect remove bigger than list size remove index == %d list size == %d", index,
                   static_cast<int>(dvrConnectionInfoList.size()));
            return;
        }
        DvrConnectionInfo& listed = dvrConnectionInfoList[index];
        if (!listed.connected) {
            qDebug("Device %d is not connected, don't need disconnect!!!\n", index);
            return;
        }
        if (listed.isDisconnecting) {
            qDebug("Begin disconnect %d  this device isDisconnecting==true \n", index);
            return;
        }
        qDebug("Begin disconnect %d", index);
        // Set in the same hold of the mutex as the tests above, so that a second disconnect turns
        // back there. It also stops new alive checks and the lending of services other than
        // preview and playback.
        listed.isDisconnecting = true;
        entry = listed;
    }
    // Sent before the waits, so that receivers have the chance to give back their stream units.
    emitForRecorder(&DVRConnectManager::deviceDisconnecting, entry.dvrId);
    if (!waitForStreamUsers(index, entry.previewCount, DvrEntryLocks::kPreviewUsers,
                            "wait  previewCount clear  ",
                            "while previewCount index bigger than list size ,index == ", deadline) ||
        !waitForStreamUsers(index, entry.playbackCount, DvrEntryLocks::kPlaybackUsers,
                            "wait  playbackCount clear ",
                            " while playbackCount index bigger than list size ,index == ", deadline)) {
        return;
    }
    // An alive check that outlasted its own time-out may still be using the handle that is closed
    // below.
    waitForAliveCall(entry.dvrId, deadline);
    if (!entry.deviceHandleMutex->tryLock(millisecondsUntil(deadline))) {
        // A connect that outlived the time-out still holds the recorder: it stays as it is.
        writePldLog(kErrorLevel, __FILE__, __LINE__, __func__,
                    "Recorder %d not disconnected: its connect did not end within the device time-out",
                    index);
        // A fresh copy, since the connect may have written the entry meanwhile. Taking the flag
        // back lets a later disconnect try again.
        entry = copyEntry(entry.dvrId);
        entry.isDisconnecting = false;
        writeBack(entry);
        return;
    }
    qDebug("disconnect deviceHandleMutex->lock() %d", index);
    // The alive handle was opened on the device handle, so it is closed before closeAllService()
    // releases the device.
    kyvCloseService(entry.handles[kDeviceService].handle, entry.aliveHandle);
    entry.aliveHandle = nullptr;
    writeBack(entry);
    qDebug("disconnect begin closeAllService\n");
    closeAllService(index, deadline);
    qDebug("disconnect end closeAllService %d", index);
    // closeAllService() has written its own version of the entry; the last changes go on top of
    // that one.
    entry = copyEntry(entry.dvrId);
    for (DvrConnectionInfo::HandlePair& pair : entry.handles) {
        pair.handle = nullptr;
    }
    entry.connected = false;
    entry.isDisconnecting = false;
    entry.deviceHandleMutex->unlock();
    entry.connectCompleted = false;
    writeBack(entry);
    qDebug("disconnect deviceHandleMutex->unlock() %d", index);
    emitForRecorder(&DVRConnectManager::deviceDisconnected, entry.dvrId);
    qDebug("end disconnect %d", index);
}

void DVRConnectManager::forgetServiceHandle(const QUuid& recorder, int service) {
    QMutexLocker lock(&listMutex);
    const int index = indexOfLocked(recorder);
    if (index >= 0) {
        dvrConnectionInfoList[index].handles[service].handle = nullptr;
    }
}

// The abort flag is a plain store in the SDK; the list mutex keeps the handle open meanwhile, since
// closeAllService forgets a handle under it before closing it.
void DVRConnectManager::abortPlaybackWaits(const QUuid& recorder) {
    QMutexLocker lock(&listMutex);
    const int index = indexOfLocked(recorder);
    if (index < 0) {
        return;
    }
    const KyvHandle playback = dvrConnectionInfoList[index].handles[kPlaybackService].handle;
    // Null when playback did not open or closeAllService() has already forgotten it; there is then
    // no wait to abort.
    if (playback != nullptr) {
        kyvControl(playback, KYVOPT_RECORDED_MEDIA_PLAYBACK_SET_ABORT_WAIT, 1, 0);
    }
}

// A service whose lock does not come back before the deadline is left open: a request may still use it. The
// device is then not released either; the SDK's release at the end takes both.
void DVRConnectManager::closeAllService(int index, Deadline deadline) {
    DvrConnectionInfo entry = copyEntry(index);
    trace("DVRConnectManager::closeAllService");
    QMutex* deviceMutex = entry.handles[kDeviceService].mutex;
    if (deviceMutex != nullptr && !lockBefore(deviceMutex, deadline, kDeviceService)) {
        // From here on null means "not held", so that the end of the method does not unlock a
        // mutex it did not get.
        deviceMutex = nullptr;
    }
    const KyvHandle device = entry.handles[kDeviceService].handle;
    // Tells a time-out from an entry without locks: both have a null deviceMutex here, but only
    // after a time-out does the entry still own a mutex.
    bool leftOpen = deviceMutex == nullptr && entry.handles[kDeviceService].mutex != nullptr;
    for (int service = 1; service <= kLastService; ++service) {
        DvrConnectionInfo::HandlePair& pair = entry.handles[service];
        // Waits for a request that holds the handle.
        const bool locked = pair.mutex != nullptr && lockBefore(pair.mutex, deadline, service);
        // Forgotten before it closes and before the mutex is free again, so that no one borrows or aborts
        // the closed handle.
        forgetServiceHandle(entry.dvrId, service);
        // Without a mutex the handle cannot have been lent, as mayLend() refuses such a service,
        // so it can be closed without a lock.
        if (pair.handle != nullptr && (locked || pair.mutex == nullptr)) {
            kyvCloseService(device, pair.handle);
        } else if (pair.handle != nullptr) {
            leftOpen = true;
        }
        pair.handle = nullptr;
        if (locked) {
            pair.mutex->unlock();
        }
    }
    if (!leftOpen) {
        kyvReleaseDevice(device);
    }
    entry.handles[kDeviceService].handle = nullptr;
    if (deviceMutex != nullptr) {
        deviceMutex->unlock();
    }
    writeBack(entry);
}

// Status check.

void DVRConnectManager::checkDVRConnectionStatus() {
    qDebug("checkDVRConnectionStatus begin \n");
    if (isTerminating.load()) {
        return;
    }
    // The recorders to check, read in one hold of the list mutex: recorder jobs take it meanwhile.
    QList<std::pair<int, QUuid>> due;
    {
        QMutexLocker lock(&listMutex);
        if (dvrConnectionInfoList.isEmpty()) {
            qDebug("checkDVRConnectionStatus dvrConnectionInfoList.size()==0 \n");
            return;
        }
        if (disconnectionJudgmentType == None) {
            qDebug("checkDVRConnectionStatus disconnectionJudgmentType==None\n");
            return;
        }
        due.reserve(dvrConnectionInfoList.size());
        for (int index = 0; index < dvrConnectionInfoList.size(); ++index) {
            const DvrConnectionInfo& entry = dvrConnectionInfoList[index];
            // A list that is being changed, or an entry on its way out, ends the collecting. If
            // the third of five entries is being removed, the first two are still checked and the
            // last two wait for a later pass.
            if (listBusy() || entry.isDeleting || entry.removeState != 0) {
                break;
            }
            // A recorder still busy with earlier work (a hung one among them) waits for the next pass.
            if (!entry.isUpgrading && entry.canCheck && !jobs.busy(entry.dvrId)) {
                due.append({index, entry.dvrId});
            }
        }
    }
    for (const auto& [index, recorder] : std::as_const(due)) {
        if (isTerminating.load()) {
            qDebug("quitThread %d\n", index);
            return;
        }
        // The check runs as the recorder's own job, so a recorder that is slow to answer does not
        // hold up this pass.
        jobs.post(recorder, [this, recorder = recorder] { checkRecorder(recorder); });
    }
}

void DVRConnectManager::checkRecorderNow(const QUuid& recorder) {
    // A request that comes at a bad moment is dropped, not kept for later.
    if (!recorder.isNull() && !isTerminating.load() && !listBusy() && !jobs.busy(recorder)) {
        jobs.post(recorder, [this, recorder] { checkRecorder(recorder); });
    }
}

void DVRConnectManager::checkRecorder(const QUuid& recorder) {
    const int index = getIndexByUUID(recorder);
    const DvrConnectionInfo entry = copyEntry(index);
    // The same tests as when the job was posted, since an upgrade or a removal may have begun
    // while it waited.
    if (isTerminating.load() || index < 0 || listBusy() || entry.isDeleting || entry.removeState != 0 ||
        entry.isUpgrading || !entry.canCheck) {
        return;
    }
    qDebug("check host index %d\n", index);
    bool alive = false;
    // There are three ways to ask: a ping when the echo judgment is set, otherwise the SDK's alive
    // call on an open connection, or a device check for a recorder that is not logged in.
    if (disconnectionJudgmentType == IcmpEchoJudgment) {
        alive = pingDevice(index);
    } else if (entry.connected) {
        alive = checkServerALive(index);
    } else {
        alive = kyvCheckDevice(entry.ip.toUtf8().constData(), entry.port, nullptr, nullptr, kCheckTimeoutSeconds,
                               0) == KYVCODE_S_OKAY;
    }
    // Work is done only when the answer and the state differ: a missing recorder that counts as
    // connected is disconnected, and one that answers without a connection is connected.
    if (!alive) {
        qDebug("host missing index %d\n", index);
        if (entry.connected) {
            stopTwoWayAudio(QUuid());
            disconnectDevice(index);
        }
    } else {
        qDebug("find host index %d\n", index);
        if (!entry.connected) {
            connectDevice(index, false);
        }
    }
}

bool DVRConnectManager::checkServerALive(int index) {
    // Shared with the call below, so that an answer arriving after this method has given up still
    // has somewhere to go.
    auto answer = std::make_shared<std::promise<int>>();
    const std::shared_future<int> result = answer->get_future().share();
    KyvHandle aliveHandle = nullptr;
    QUuid recorder;
    {
        // Under the list mutex, so that a disconnect, which sets isDisconnecting under it, finds every alive
        // check that uses the handle it is about to close.
        QMutexLocker lock(&listMutex);
        if (!inList(index) || dvrConnectionInfoList[index].aliveHandle == nullptr ||
            dvrConnectionInfoList[index].isDisconnecting) {
            return false;
        }
        aliveHandle = dvrConnectionInfoList[index].aliveHandle;
        recorder = dvrConnectionInfoList[index].dvrId;
        aliveCalls.insert(recorder, result);
    }
    // Run aside because the SDK call may take longer than this check is ready to wait.
    jobs.runAside([answer, aliveHandle] { answer->set_value(kyvControl(aliveHandle, kAliveOption, 0, 0)); });
    if (result.wait_for(std::chrono::seconds(kCheckTimeoutSeconds)) != std::future_status::ready) {
        // Left to the disconnect, which waits for it before it closes the handle.
        qDebug("checkServerALive server no answer within %d s in_index %d\n", kCheckTimeoutSeconds, index);
        return false;
    }
    {
        QMutexLocker lock(&listMutex);
        aliveCalls.remove(recorder);
    }
    // Only this code counts as a lost connection; another error code still means alive.
    if (result.get() == KYVCODE_E_NETWORK_DISCONNECT) {
        qDebug("checkServerALive server disconncet KYVCODE_E_NETWORK_DISCONNECT in_index %d\n", index);
        return false;
    }
    qDebug("checkServerALive server conncet in_index %d\n", index);
    return true;
}

void DVRConnectManager::waitForAliveCall(const QUuid& recorder, Deadline deadline) {
    std::shared_future<int> running;
    {
        QMutexLocker lock(&listMutex);
        // Without a check under way this gives a default future, which is not valid, and nothing
        // is waited for.
        running = aliveCalls.take(recorder);
    }
    if (running.valid() && running.wait_until(deadline) != std::future_status::ready) {
        writePldLog(kErrorLevel, __FILE__, __LINE__, __func__,
                    "An alive check gave no answer within the device time-out");
    }
}

void DVRConnectManager::emitForRecorder(void (DVRConnectManager::*signal)(QUuid), const QUuid& recorder) {
    // Outside a recorder job the signal goes out at once, before this method returns. Inside one
    // it is handed to the job queue's callBack() instead of being emitted from the job.
    if (RecorderJobs::currentRecorder().isNull()) {
        emit(this->*signal)(recorder);
        return;
    }
    jobs.callBack([this, signal, recorder] { emit(this->*signal)(recorder); });
}

bool DVRConnectManager::pingDevice(int index) {
    QString address;
    int32_t port = 0;
    {
        QMutexLocker lock(&listMutex);
        if (!inList(index)) {
            return false;
        }
        // Copied out so that the ping, which may take up to a second, runs without the list mutex.
        address = dvrConnectionInfoList[index].ip;
        port = dvrConnectionInfoList[index].port;
    }
    // A port outside 1 to 65535 becomes 0 instead of being cut to 16 bits, where 70000 would turn
    // into 4464, a different port.
    const auto fallbackPort = static_cast<uint16_t>(port > 0 && port <= 0xFFFF ? port : 0);
    return IcmpEcho::reaches(address.toStdString(), fallbackPort, kPingTimeout);
}

// Service handles.

bool DVRConnectManager::mayLend(const DvrConnectionInfo& entry, int service) const {
    // Preview and playback can still be borrowed during a disconnect, so that stream users can
    // reach the SDK while disconnectDevice() waits for them to stop.
    if (entry.isDisconnecting && service != kLivePreviewService && service != kPlaybackService) {
        return false;
    }
    if (entry.handles[service].mutex == nullptr || !entry.connected) {
        return false;
    }
    const Qt::HANDLE runThread = runThreadId.load();
    // Until the connect is complete, borrowing is for the manager's own thread and for this
    // recorder's jobs, which read the details through these handles. Other threads are refused,
    // unless run() has not yet noted its thread.
    return entry.connectCompleted || runThread == nullptr || runThread == QThread::currentThreadId() ||
           RecorderJobs::currentRecorder() == entry.dvrId;
}

// A non-null handle comes with its service mutex locked and must go back through
// returnServiceHandle() on the same thread. After null nothing is held and nothing may be
// returned.
KyvHandle DVRConnectManager::getServiceHandle(const QUuid& recorder, int service, bool tryLock) {
    if (loopEnd.load()) {
        return nullptr;
    }
    trace("DVRConnectManager::getServiceHandle");
    if (isTerminating.load() || service < 0 || service > kLastService) {
        return nullptr;
    }
    QMutexLocker lock(&listMutex);
    int index = indexOfLocked(recorder);
    if (index < 0) {
        return nullptr;
    }
    // The copy keeps the entry's lock objects alive while this thread waits without the list mutex.
    const DvrConnectionInfo entry = dvrConnectionInfoList[index];
    if (!mayLend(entry, service)) {
        return nullptr;
    }
    QMutex* serviceMutex = entry.handles[service].mutex;
    if (tryLock) {
        // One attempt without waiting, so it may be made with the list mutex held.
        if (!serviceMutex->tryLock()) {
            return nullptr;
        }
    } else {
        // Waiting with the list mutex held would deadlock: the borrower needs it in
        // returnServiceHandle() to give the service back.
        lock.unlock();
        serviceMutex->lock();
        lock.relock();
        index = indexOfLocked(recorder);
        // During the wait the recorder may have been removed, disconnected or given new locks, so
        // the place in the list, the mutex and the right to borrow are all tested again.
        if (index < 0 || dvrConnectionInfoList[index].handles[service].mutex != serviceMutex ||
            !mayLend(dvrConnectionInfoList[index], service)) {
            serviceMutex->unlock();
            return nullptr;
        }
    }
    const KyvHandle handle = dvrConnectionInfoList[index].handles[service].handle;
    // The service did not open or is already closed. The caller gets null and will not give
    // anything back, so the mutex is freed here.
    if (handle == nullptr) {
        serviceMutex->unlock();
    }
    return handle;
}

void DVRConnectManager::returnServiceHandle(const QUuid& recorder, int service) {
    if (loopEnd.load() || service < 0 || service > kLastService) {
        return;
    }
    // Call it once for each handle that was lent: the unlock does not test who holds the mutex.
    QMutexLocker lock(&listMutex);
    if (!dvrConnectionInfoList.isEmpty()) {
        trace("DVRConnectManager::returnServiceHandle");
    }
    // Also after a disconnect that stopped waiting for this handle: the next connect needs its lock free.
    const int index = indexOfLocked(recorder);
    if (index >= 0 && dvrConnectionInfoList[index].handles[service].mutex) {
        dvrConnectionInfoList[index].handles[service].mutex->unlock();
    }
}

// Look-ups.

int DVRConnectManager::getIndexByUUID(const QUuid& recorder) {
    if (loopEnd.load()) {
        return -1;
    }
    // The mutex is free again when the index reaches the caller, so a removal can make it point to
    // another recorder; work that lasts should keep the id.
    QMutexLocker lock(&listMutex);
    if (dvrConnectionInfoList.isEmpty()) {
        return -1;
    }
    trace("DVRConnectManager::getIndexByUUID");
    return indexOfLocked(recorder);
}

namespace {

// Stands in for a recorder that is not found, so that the look-ups below return "0" texts rather
// than empty ones.
DvrConnectionInfo defaultEntry() {
    DvrConnectionInfo entry;
    entry.ip = QStringLiteral("0");
    entry.username = QStringLiteral("0");
    entry.password = QStringLiteral("0");
    return entry;
}

} // namespace

DvrConnectionInfo DVRConnectManager::getDvrConnectionInfoByIndex(int index) {
    DvrConnectionInfo result = defaultEntry();
    QMutexLocker lock(&listMutex);
    if (!dvrConnectionInfoList.isEmpty()) {
        trace("DVRConnectManager::getDvrConnectionInfoByIndex");
        if (inList(index)) {
            result = dvrConnectionInfoList[index];
        }
    }
    return result;
}

DvrConnectionInfo DVRConnectManager::getDvrConnectionInfoByUUID(const QUuid& recorder) {
    DvrConnectionInfo result = defaultEntry();
    QMutexLocker lock(&listMutex);
    trace("DVRConnectManager::getDvrConnectionInfoByUUID");
    const int index = indexOfLocked(recorder);
    if (index >= 0) {
        result = dvrConnectionInfoList[index];
    }
    return result;
}

QUuid DVRConnectManager::getDVRIdByIndex(int index) {
    if (loopEnd.load()) {
        return QUuid();
    }
    QMutexLocker lock(&listMutex);
    if (dvrConnectionInfoList.isEmpty()) {
        return QUuid();
    }
    trace("DVRConnectManager::getDVRIdByIndex");
    return inList(index) ? dvrConnectionInfoList[index].dvrId : QUuid();
}

QUuid DVRConnectManager::getDVRIdByDeviceHandle(KyvHandle device) {
    if (loopEnd.load()) {
        return QUuid();
    }
    QMutexLocker lock(&listMutex);
    trace("DVRConnectManager::getDVRIdByDeviceHandle");
    for (const DvrConnectionInfo& entry : dvrConnectionInfoList) {
        // Expects the handle of a login: entries that are not logged in hold null here.
        if (entry.handles[kDeviceService].handle == device) {
            return entry.dvrId;
        }
    }
    return QUuid();
}

QList<DvrConnectionInfo> DVRConnectManager::getDvrConnectionInfoList() {
    if (isTerminating.load()) {
        // Empty during termination, even while the list still has entries.
        return {};
    }
    QMutexLocker lock(&listMutex);
    return dvrConnectionInfoList;
}

// Stream users.

namespace {

// With the list mutex held, so that a unit is only taken or given back against the entry's current count.
bool takeUnit(QSemaphore* users) {
    // Does not wait. False means that the units are used up or the entry has no locks yet; no unit
    // was taken then, so none may be given back.
    return users != nullptr && users->tryAcquire();
}

void giveUnit(QSemaphore* users, int units) {
    // A return with all units free is dropped. With 2 units, a third would leave 2 free while one
    // user is on, and waitForStreamUsers() would not see that user.
    if (users != nullptr && users->available() < units) {
        users->release();
    }
}

} // namespace

bool DVRConnectManager::refPreviewServiceHandle(int index) {
    QMutexLocker lock(&listMutex);
    trace("DVRConnectManager::refPreviewServiceHandle");
    // True obliges the caller to one derefPreviewServiceHandle(); until then a disconnect waits
    // for the unit, up to its deadline.
    return inList(index) && takeUnit(dvrConnectionInfoList[index].previewCount);
}

void DVRConnectManager::derefPreviewServiceHandle(int index) {
    QMutexLocker lock(&listMutex);
    trace("DVRConnectManager::derefPreviewServiceHandle");
    if (inList(index)) {
        giveUnit(dvrConnectionInfoList[index].previewCount, DvrEntryLocks::kPreviewUsers);
    }
}

bool DVRConnectManager::refPlaybackServiceHandle(int index) {
    QMutexLocker lock(&listMutex);
    trace("DVRConnectManager::refPlaybackServiceHandle");
    return inList(index) && takeUnit(dvrConnectionInfoList[index].playbackCount);
}

void DVRConnectManager::derefPlaybackServiceHandle(int index) {
    QMutexLocker lock(&listMutex);
    trace("DVRConnectManager::derefPlaybackServiceHandle");
    if (inList(index)) {
        giveUnit(dvrConnectionInfoList[index].playbackCount, DvrEntryLocks::kPlaybackUsers);
    }
}

bool DVRConnectManager::refPreviewServiceHandleByUUID(const QUuid& recorder) {
    const int index = getIndexByUUID(recorder);
    return index >= 0 && refPreviewServiceHandle(index);
}

void DVRConnectManager::derefPreviewServiceHandleByUUID(const QUuid& recorder) {
    const int index = getIndexByUUID(recorder);
    if (index >= 0) {
        derefPreviewServiceHandle(index);
    }
}

bool DVRConnectManager::refPlaybackServiceHandleByUUID(const QUuid& recorder) {
    const int index = getIndexByUUID(recorder);
    return index >= 0 && refPlaybackServiceHandle(index);
}

void DVRConnectManager::derefPlaybackServiceHandleByUUID(const QUuid& recorder) {
    const int index = getIndexByUUID(recorder);
    if (index >= 0) {
        derefPlaybackServiceHandle(index);
    }
}

// Slots.

void DVRConnectManager::emitReceivedNotifciation(QUuid recorder, int service, KyvCode event, void* data,
                                                 void* code) {
    // Notifications that arrive once termination has begun are dropped.
    if (isTerminating.load()) {
        return;
    }
    qDebug("emitReceivedNotifciation\n");
    emit receivedNotifciation(recorder, service, event, data, code);
}

void DVRConnectManager::emitDeviceDisconnected(QUuid recorder) {
    // Nothing to do during termination, as terminateAll() disconnects the recorders itself.
    if (isTerminating.load()) {
        return;
    }
    // Comes before the disconnect, which closes the recorder's services.
    stopTwoWayAudio(recorder);
    const int index = getIndexByUUID(recorder);
    if (index >= 0) {
        disconnectDevice(index);
    }
}

void DVRConnectManager::setDeviceCanCheckFlag(QUuid recorder, bool canCheck) {
    QMutexLocker lock(&listMutex);
    const int index = indexOfLocked(recorder);
    if (index >= 0) {
        // While this is false, both the timed and the requested checks leave the recorder alone.
        // writeBack() keeps the listed value, so a change made during a connect is not lost.
        dvrConnectionInfoList[index].canCheck = canCheck;
    }
}

void DVRConnectManager::setUpgradingStatusSlot(QUuid recorder, bool upgrading) {
    QMutexLocker lock(&listMutex);
    const int index = indexOfLocked(recorder);
    if (index >= 0) {
        dvrConnectionInfoList[index].isUpgrading = upgrading;
    }
}

void DVRConnectManager::onCheckStatusTimeout() {}

void DVRConnectManager::garbageCollectionFromList() {
    QUuid removed;
    bool found = false;
    {
        QMutexLocker lock(&listMutex);
        for (int index = 0; index < dvrConnectionInfoList.size(); ++index) {
            const DvrConnectionInfo& entry = dvrConnectionInfoList[index];
            // An entry marked for removal stays as long as a disconnect is still working on its
            // connection, because that work finds it by its place in the list.
            if (entry.removeState == 2 && !(entry.isDisconnecting && entry.connected)) {
                // Copied first: `entry` refers into the list and is no longer valid after
                // removeAt().
                removed = entry.dvrId;
                dvrConnectionInfoList.removeAt(index);
                --pendingRemovals;
                found = true;
                // One entry for each call: the removal shifts the indexes, and the signal for this
                // one goes out before the next is taken.
                break;
            }
        }
    }
    // Outside the list mutex: a receiver connected directly may ask the manager at once.
    if (found) {
        emit deviceRemoved(removed);
    }
}
