/*
 * Runs the scheduled-backup engine on a thread of its own: a periodic tick turns due schedules
 * into tasks, promotes waiting tasks and lets the backup process work on them, while the lists of
 * tasks, schedules and storage folders are kept in step with the task database. A request from
 * another thread is posted to this one and its caller blocks until it is done, so the database is
 * used from a single thread. Where both locks are needed, mutex_ is taken before the backup
 * process's own. Ticks do nothing until the database is loaded, which can be late when another
 * program holds the file. On the way out, posted requests are drained first, then the backup
 * process is stopped, then the database is closed.
 */
#include "IfSavetideControl.h"

#include <QCoreApplication>
#include <QDir>
#include <QSemaphore>
#include <QTimer>

#include "BackupLog.h"
#include "IfBackupProcess.h"
#include "IfRecycleProcess.h"
#include "IfSQLProcess.h"
#include "IfScheduleProcess.h"
#include "core/IPCClient.h"
#include "core/IfGlobalObjects.h"
#include "core/LocalChannelCommands.h"

namespace {

constexpr int kCloseCommand = 2;
constexpr int kCloseWindowCommand = 1005;
// Added to the space the backup process asks for, so that a task does not start on a volume that
// it would fill to the brim.
constexpr uint kTaskMarginMB = 64;

} // namespace

// The three processes are made as children before moveToThread, because children move along with
// their parent; made afterwards they would stay on the creating thread. The thread starts last,
// when the members and connections that run() relies on are in place.
IfSavetideControl::IfSavetideControl(Clock clock, std::chrono::milliseconds firstTick,
                                     std::chrono::milliseconds tickInterval,
                                     SavetideDatabaseRetry databaseRetry)
    : QThread(nullptr), clock_(std::move(clock)), firstTick_(firstTick), tickInterval_(tickInterval),
      databaseRetry_(databaseRetry) {
    backupProcess_ = new IfBackupProcess(this, clock_);
    scheduleProcess_ = new IfScheduleProcess(this, clock_);
    recycleProcess_ = new IfRecycleProcess(this, clock_);
    connectEngine();
    // The engine's queued slots and every request run on the controller's own thread.
    moveToThread(this);
    start(QThread::InheritPriority);
}

// The lists are freed after wait(), because run() still uses them while it drains posted calls and
// stops the backup process. The database object is already gone by then: run() deletes it on the
// thread that opened it.
IfSavetideControl::~IfSavetideControl() {
    exit(0);
    wait();
    qDeleteAll(backupInfoList_);
    qDeleteAll(scheduleInfoList_);
    qDeleteAll(storageInfoList_);
}

QDateTime IfSavetideControl::systemTime() {
    return QDateTime::currentDateTime();
}

// Most handlers are connected directly and so start on the emitting thread; those that touch the
// database or the lists then hand themselves over with carriedOutOnOwnThread. A signal added here
// needs a handler that does the same.
void IfSavetideControl::connectEngine() {
    connect(IfGlobalObjects::getInstance()->getIpcClient(), &IPCClient::recvCmd, this,
            &IfSavetideControl::onReceiveIPCCmd, Qt::DirectConnection);
    // Qt can carry these argument types through a queued connection by name only once they are
    // registered.
    qRegisterMetaType<REPORT_TYPE>("REPORT_TYPE");
    qRegisterMetaType<QUuid>("QUuid");
    connect(backupProcess_, &IfBackupProcess::receiveDvrRemoved, this, &IfSavetideControl::onReceiveDvrRemoved,
            Qt::DirectConnection);
    connect(backupProcess_, &IfBackupProcess::receiveDvrConnected, this, &IfSavetideControl::deviceInfoChanged);
    connect(backupProcess_, &IfBackupProcess::updateBackupProgress, this,
            &IfSavetideControl::updateBackupTaskProgress);
    // A slice that starts in a later tick than its task's promotion changes no list, yet the row now reads
    // "Doing".
    connect(backupProcess_, &IfBackupProcess::backupStatusChanged, this,
            &IfSavetideControl::backupInfoChanged);
    // Direct, so that the emitter goes on only after the handler has finished: requestFreeSpace
    // needs the handler's return value, which a queued connection cannot deliver, and the task
    // pointers change owner during the call.
    const auto direct = Qt::DirectConnection;
    connect(backupProcess_, &IfBackupProcess::requestFreeSpace, this, &IfSavetideControl::onInternalRequestFreeSpace,
            direct);
    connect(backupProcess_, &IfBackupProcess::addBackupUsingPath, this,
            &IfSavetideControl::onInternalAddBackupUsingPath, direct);
    connect(backupProcess_, &IfBackupProcess::removeBackupUsingPath, this,
            &IfSavetideControl::onInternalRemoveBackupUsingPath, direct);
    connect(scheduleProcess_, &IfScheduleProcess::addBackupInfo, this, &IfSavetideControl::onInternalAddBackupInfo,
            direct);
    connect(backupProcess_, &IfBackupProcess::removedBackupInfo, this,
            &IfSavetideControl::onInternalRemovedBackupInfo, direct);
    connect(backupProcess_, &IfBackupProcess::reSavetideInfo, this, &IfSavetideControl::onInternalReSavetideInfo,
            direct);
    connect(scheduleProcess_, &IfScheduleProcess::updateScheduleInfoDateTime, this,
            &IfSavetideControl::onInternalUpdateScheduleInfoDateTime, direct);
    connect(recycleProcess_, &IfRecycleProcess::deleteRecordingFailed, this,
            &IfSavetideControl::onInternalDeleteRecordingFailed, direct);
    connect(recycleProcess_, &IfRecycleProcess::deletedFailedRecording, this,
            &IfSavetideControl::onInternalDeletedFailedRecording, direct);
    // The lambda adds the send argument that the signal lacks: a task finished by the backup
    // process announces the changed list itself, unlike one removed through
    // onReceiveDeleteBackupInfo.
    connect(
        backupProcess_, &IfBackupProcess::completeBackupProcess, this,
        [this](BackupInfo* task, REPORT_TYPE type) { onInternalCompleteBackupProcess(task, type, true); }, direct);
}

// Runs with the lock held, which is why the space query is told not to take it. The order matters:
// the settings come first because their keep days drive the clean-up at the end, and the storage
// folders are read before the recycler is given their paths. Returns the notices for the user
// about schedules that cannot run.
QStringList IfSavetideControl::load() {
    sql_->querySettingInfo(&settingInfo_);
    if (sql_->queryBackupInfo(&backupInfoList_)) {
        scheduleProcess_->initBackupInfoList(backupInfoList_);
    }
    if (sql_->queryScheduleInfo(&scheduleInfoList_)) {
        scheduleProcess_->initScheduleInfoList(scheduleInfoList_);
    }
    const QStringList notices = unreadableScheduleNotices();
    if (sql_->queryStorageInfo(&storageInfoList_)) {
        onReceiveGetStorageInfoSpace(&storageInfoList_, false);
    }
    QStringList failed;
    sql_->queryFailedToDeleteInfo(&failed);
    QStringList storages;
    for (const StorageInfo* storage : storageInfoList_) {
        storages.append(storage->path);
    }
    recycleProcess_->setFailedFolders(failed, storages);
    for (const StorageInfo* storage : storageInfoList_) {
        recycleProcess_->deleteOldRecordingByDay(storage->path, settingInfo_.recordingKeepDays);
    }
    sql_->deleteReportInfo(settingInfo_.reportKeepDays);
    return notices;
}

// Such a schedule never falls due (the tick passes over a schedule without a date), so it is told once here.
QStringList IfSavetideControl::unreadableScheduleNotices() const {
    QStringList notices;
    for (qsizetype index = 0; index < scheduleInfoList_.size(); ++index) {
        const ScheduleInfo* schedule = scheduleInfoList_[index];
        if (schedule->taskStartDate.isValid()) {
            continue;
        }
        writeBackupLog(kBackupLogEngine, kBackupLogWarning, __LINE__, "IfSavetideControl::load",
                       "schedule %s: its next run date cannot be read, it does not run",
                       qUtf8Printable(schedule->uid.toString()));
        // The number is the schedule's place in the list counted from one, so the entry at index 0
        // is called No. 1.
        notices.append(tr("The next run date of backup schedule No. %1 in the task database %2 cannot be read, "
                          "so the schedule does not run. Select it on the Schedule page and press Modify and "
                          "Apply to set its date again.")
                           .arg(index + 1)
                           .arg(QDir::toNativeSeparators(IfSQLProcess::databasePath())));
    }
    return notices;
}

// The thread's body: opens the database, starts the timers, runs the event loop and then takes
// everything down in reverse dependency order.
void IfSavetideControl::run() {
    // Opened here: the connection belongs to this thread, where every statement runs.
    sql_ = new IfSQLProcess(this);
    QTimer retryTimer;
    retryTimer.setInterval(databaseRetry_.interval);
    connect(&retryTimer, &QTimer::timeout, this, &IfSavetideControl::retryDatabase);
    // Both timers are locals of run(), so that they live on this thread; the member pointers are
    // valid just while the loop runs and are cleared before run() returns.
    databaseRetryTimer_ = &retryTimer;
    settleDatabase();
    QTimer timer;
    timer.setInterval(tickInterval_);
    timer_ = &timer;
    connect(&timer, &QTimer::timeout, this, &IfSavetideControl::onInternalTimeout);
    // The single shot starts the timer and does not tick itself, so the first timed tick comes one
    // interval after it: with a first delay of 5 s and an interval of 60 s, after 65 s. The timer
    // is also the shot's context, so a shot still pending when run() ends is dropped with it.
    QTimer::singleShot(firstTick_, &timer, qOverload<>(&QTimer::start));
    exec();
    timer.stop();
    timer_ = nullptr;
    retryTimer.stop();
    databaseRetryTimer_ = nullptr;
    // Must come before the lock is taken, because the drained calls take it themselves, and before
    // sql_ is deleted, because they use it.
    closeCalls();
    // Under the lock, so that a resumed task is stored again at once and not posted to a loop that has ended.
    lock();
    backupProcess_->stopBackupProcess();
    unlock();
    delete sql_;
    sql_ = nullptr;
}

// Hands the notices out once: they are cleared here, while the availability and its text stay for
// the next caller. It has a mutex of its own, so a reader on another thread does not wait for a
// tick or a long request.
IfSavetideControl::DatabaseStatus IfSavetideControl::takeDatabaseStatus() {
    QMutexLocker locker(&statusMutex_);
    DatabaseStatus status = databaseStatus_;
    databaseStatus_.notices.clear();
    return status;
}

// Notices are added to those not yet taken, so a second change of state before the user interface
// asks loses none. Empty ones are dropped, which lets settleDatabase pass its notice without
// checking it.
void IfSavetideControl::setDatabaseStatus(bool available, const QString& unavailableText,
                                          const QStringList& notices) {
    {
        QMutexLocker locker(&statusMutex_);
        databaseStatus_.available = available;
        databaseStatus_.unavailableText = unavailableText;
        for (const QString& notice : notices) {
            if (!notice.isEmpty()) {
                databaseStatus_.notices.append(notice);
            }
        }
    }
    // Emitted after statusMutex_ is released, so that a receiver called directly can call
    // takeDatabaseStatus at once without blocking on it.
    emit databaseStatusChanged();
}

// Acts on the state the database object has reached, at the start and again when a busy file has
// come free. A damaged file that was kept aside is reported whatever state followed, since a new
// database may have been opened in its place or may have failed to open.
void IfSavetideControl::settleDatabase() {
    const QString path = QDir::toNativeSeparators(IfSQLProcess::databasePath());
    QString notice;
    if (!sql_->keptAsidePath().isEmpty()) {
        notice = tr("The task database %1 was damaged: %2. It was kept as %3, and a new, empty task database "
                    "was made: set the schedules and storage folders up again, or repair the kept file.")
                     .arg(path, sql_->fault(), QDir::toNativeSeparators(sql_->keptAsidePath()));
        writeBackupLog(kBackupLogEngine, kBackupLogError, __LINE__, "IfSavetideControl::settleDatabase", "%s",
                       notice.toUtf8().constData());
    }
    switch (sql_->state()) {
    case IfSQLProcess::FileState::Open: {
        lock();
        const QStringList loadNotices = load();
        unlock();
        // From here on ticks do their work and setting changes are accepted; both are turned away
        // while this is false.
        databaseLoaded_ = true;
        setDatabaseStatus(true, QString(), QStringList{notice} + loadNotices);
        return;
    }
    case IfSQLProcess::FileState::Busy: {
        const QString text =
            tr("The task database %1 is held locked by another program. Its schedules, storage "
               "folders and reports are not available until it is free; Savetide tries again "
               "by itself.")
                .arg(path);
        writeBackupLog(kBackupLogEngine, kBackupLogWarning, __LINE__, "IfSavetideControl::settleDatabase",
                       "task database busy, tried again every %lld ms",
                       qint64(databaseRetry_.interval.count()));
        // The waiting budget in retryDatabase is measured from this moment.
        databaseBusyFor_.start();
        databaseRetryTimer_->start();
        setDatabaseStatus(false, text, {notice});
        return;
    }
    case IfSQLProcess::FileState::Closed: {
        const QString text =
            tr("The task database %1 cannot be used: %2. Savetide runs without its schedules, "
               "storage folders and reports.")
                .arg(path, sql_->fault());
        writeBackupLog(kBackupLogEngine, kBackupLogError, __LINE__, "IfSavetideControl::settleDatabase", "%s",
                       text.toUtf8().constData());
        // Only one notice is given: when a damaged file was kept aside, its notice is the one to
        // show, and the reason for the closed state still reaches the user as the unavailable
        // text.
        setDatabaseStatus(false, text, {notice.isEmpty() ? text : notice});
        return;
    }
    }
}

// One attempt per timeout of the retry timer. The budget is checked after the attempt, so the last
// attempt still counts: with an interval of 10 s and a budget of 25 s the file is tried at about
// 10, 20 and 30 s, and the third failure ends the waiting.
void IfSavetideControl::retryDatabase() {
    // Open now, or found damaged or outdated and replaced, or closed: no longer waited for either way.
    sql_->retryBusy();
    if (sql_->state() != IfSQLProcess::FileState::Busy) {
        databaseRetryTimer_->stop();
        writeBackupLog(kBackupLogEngine, kBackupLogTrace, __LINE__, "IfSavetideControl::retryDatabase",
                       "task database free after %lld ms", qint64(databaseBusyFor_.elapsed()));
        settleDatabase();
        // Views that read the lists while the file was busy got them empty, so they are told to
        // read again.
        if (databaseLoaded_) {
            emit backupInfoChanged();
            emit scheduleInfoChanged();
        }
        return;
    }
    if (databaseBusyFor_.elapsed() < databaseRetry_.budget.count()) {
        return;
    }
    // Nothing starts this timer again, so databaseLoaded_ stays false and the ticks stay idle
    // until the program is restarted.
    databaseRetryTimer_->stop();
    const QString text =
        tr("The task database %1 stayed locked by another program. Savetide runs without its "
           "schedules, storage folders and reports; start it again once that program has let "
           "go of the file.")
            .arg(QDir::toNativeSeparators(IfSQLProcess::databasePath()));
    writeBackupLog(kBackupLogEngine, kBackupLogError, __LINE__, "IfSavetideControl::retryDatabase", "%s",
                   text.toUtf8().constData());
    setDatabaseStatus(false, text, {text});
}

// The gate at the head of the handlers. On the controller's own thread it returns false and the
// handler carries on with its body; on another thread it posts the call, blocks until it has run
// there and returns true, and the handler must return. Blocking is what allows the calls to
// capture the caller's locals and arguments by reference. The caller must not hold anything that
// the controller's thread needs to get there.
bool IfSavetideControl::carriedOutOnOwnThread(const std::function<void()>& call) {
    if (QThread::currentThread() == this) {
        return false;
    }
    QSemaphore done;
    {
        QMutexLocker locker(&callMutex_);
        // Once the calls are closed, the request counts as dealt with although nothing ran: output
        // arguments keep their values, and a request for space stays refused.
        if (callsClosed_) {
            return true;
        }
        // Posted while callMutex_ is held, so a call is either posted before closeCalls sets its
        // flag, and drained there, or is turned away. Without this a call could land after the
        // drain and its caller would wait forever.
        QMetaObject::invokeMethod(
            this,
            [&call, &done] {
                call();
                done.release();
            },
            Qt::QueuedConnection);
    }
    // Waits outside callMutex_: the controller's thread needs that mutex in closeCalls and could
    // not run the posted call while blocked on it.
    done.acquire();
    return true;
}

// Runs on the controller's thread after its event loop has ended. New calls are refused first,
// then those already posted are delivered by hand, which releases their waiting callers. Queued
// follow-ups, such as a task waiting to rejoin the list, are delivered as well.
void IfSavetideControl::closeCalls() {
    {
        QMutexLocker locker(&callMutex_);
        callsClosed_ = true;
    }
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}

// Tells a handler reached through a direct signal whether its own thread already holds mutex_, as
// during a tick, or whether it still has to take it.
bool IfSavetideControl::holdsLock() const {
    return lockOwner_ == QThread::currentThread();
}

// The owner is written after the mutex is taken and cleared before it is released; the other way
// round, one thread could overwrite the entry of the next. Calls must not be nested, since the
// inner unlock would clear the owner while the outer caller still relies on it; hence the withLock
// arguments.
void IfSavetideControl::lock() {
    mutex_.lock();
    lockOwner_ = QThread::currentThread();
}

void IfSavetideControl::unlock() {
    lockOwner_ = nullptr;
    mutex_.unlock();
}

// One tick. Tasks that the schedule process sends during processScheduleInfo join backupInfoList_
// at once, since the signal is direct and this is the controller's thread, so promoteBackupProcess
// already sees them.
void IfSavetideControl::onInternalTimeout() {
    if (carriedOutOnOwnThread([this] { onInternalTimeout(); })) {
        return;
    }
    if (!databaseLoaded_) {
        return;
    }
    // The next tick comes an interval after this one's end; a tick called before the first one leaves the
    // timer to its start.
    QTimer* timer = timer_ != nullptr && timer_->isActive() ? timer_ : nullptr;
    if (timer != nullptr) {
        timer->stop();
    }
    lock();
    dailyMaintenance();
    const qsizetype before = backupInfoList_.size();
    const bool generated = scheduleProcess_->processScheduleInfo(scheduleInfoList_);
    const bool promoted = backupProcess_->promoteBackupProcess(backupInfoList_);
    backupProcess_->runBackupProcesses();
    // The size alone would miss a tick that adds one task and takes one away, and the two flags
    // alone would miss a task that merely left the list, so all three are checked.
    if (generated || promoted || before != backupInfoList_.size()) {
        emit backupInfoChanged();
    }
    if (generated) {
        emit scheduleInfoChanged();
    }
    if (timer != nullptr) {
        timer->start();
    }
    unlock();
}

// Does the clean-up once a day, on the first tick between midnight and dailyTime_; a tick at or
// after dailyTime_ arms it for the next day. If dailyTime_ were 03:00, a tick at 23:59 would clear
// the flag, one at 00:01 would clean up, and those until 03:00 would pass. The caller holds the
// lock.
void IfSavetideControl::dailyMaintenance() {
    if (clock_().time() >= dailyTime_) {
        dailyDone_ = false;
        return;
    }
    if (dailyDone_) {
        return;
    }
    recycleProcess_->deleteFailedFolder(true);
    for (const StorageInfo* storage : storageInfoList_) {
        recycleProcess_->deleteOldRecordingByDay(storage->path, settingInfo_.recordingKeepDays);
    }
    sql_->deleteReportInfo(settingInfo_.reportKeepDays);
    dailyDone_ = true;
}

// Decides whether a task may start on its storage folder. With recycling on, old recordings are
// deleted to reach the needed space; otherwise the free space must exceed it. If the backup
// process needs 1000 MB, the limit is 1064: 1064 MB free is refused, 1065 is enough. An unreadable
// free space is a refusal.
bool IfSavetideControl::onInternalRequestFreeSpace(BackupInfo* task) {
    bool granted = false;
    if (carriedOutOnOwnThread([&] { granted = onInternalRequestFreeSpace(task); })) {
        return granted;
    }
    const uint need = backupProcess_->getRequiredSpace(false) + kTaskMarginMB;
    if (settingInfo_.recycle) {
        granted = recycleProcess_->deleteOldRecordingBySpace(task->storagePath, need);
    } else {
        uint32_t freeMB = 0;
        uint32_t totalMB = 0;
        granted = recycleProcess_->getFreeSpace(task->storagePath, freeMB, totalMB, true) && need < freeMB;
    }
    if (granted) {
        task->backupStatus = BACKUP_STATUS_SPACE_READY;
    }
    return granted;
}

void IfSavetideControl::onInternalAddBackupUsingPath(QString folder) {
    if (carriedOutOnOwnThread([&] { onInternalAddBackupUsingPath(folder); })) {
        return;
    }
    recycleProcess_->addUsingPath(folder);
}

void IfSavetideControl::onInternalRemoveBackupUsingPath(QString folder) {
    if (carriedOutOnOwnThread([&] { onInternalRemoveBackupUsingPath(folder); })) {
        return;
    }
    recycleProcess_->removeUsingPath(folder);
}

// Takes ownership of the task. It joins the list only once its row is stored, so the list holds no
// new task that a restart would lose; if the statement fails the task is deleted and the sender's
// pointer is no longer valid.
void IfSavetideControl::onInternalAddBackupInfo(BackupInfo* task) {
    if (carriedOutOnOwnThread([&] { onInternalAddBackupInfo(task); })) {
        return;
    }
    if (sql_->addBackupInfo(*task)) {
        backupInfoList_.append(task);
    } else {
        delete task;
    }
}

// Takes the task out of the waiting list without deleting the object. The list is touched only
// when this thread holds the lock.
void IfSavetideControl::onInternalRemovedBackupInfo(BackupInfo* task) {
    if (carriedOutOnOwnThread([&] { onInternalRemovedBackupInfo(task); })) {
        return;
    }
    if (sql_->deleteBackupInfo(task->uid) && holdsLock()) {
        backupInfoList_.removeOne(task);
    }
}

// Puts a task back among the waiting ones, at once or through a queued call. Either way the task
// now belongs to the controller, so the sender must not use it afterwards.
void IfSavetideControl::onInternalReSavetideInfo(BackupInfo* task) {
    if (carriedOutOnOwnThread([&] { onInternalReSavetideInfo(task); })) {
        return;
    }
    if (holdsLock()) {
        readdWaitingTask(task);
        return;
    }
    // Reached from the backup process's event handlers, inside its lock: taking mutex_ here would invert the
    // lock order, so the task joins the list on the controller's thread once those have returned.
    QMetaObject::invokeMethod(
        this,
        [this, task] {
            lock();
            readdWaitingTask(task);
            unlock();
            emit backupInfoChanged();
        },
        Qt::QueuedConnection);
}

// The caller holds the lock. The task goes to the end of the list, or is deleted when its row
// cannot be stored.
void IfSavetideControl::readdWaitingTask(BackupInfo* task) {
    if (sql_->addBackupInfo(*task)) {
        backupInfoList_.append(task);
    } else {
        delete task;
    }
}

void IfSavetideControl::onInternalUpdateScheduleInfoDateTime(ScheduleInfo* schedule) {
    if (carriedOutOnOwnThread([&] { onInternalUpdateScheduleInfoDateTime(schedule); })) {
        return;
    }
    sql_->updateScheduleInfoDate(*schedule);
}

void IfSavetideControl::onInternalDeleteRecordingFailed(QString path) {
    if (carriedOutOnOwnThread([&] { onInternalDeleteRecordingFailed(path); })) {
        return;
    }
    sql_->addFailedToDeleteInfo(path);
}

void IfSavetideControl::onInternalDeletedFailedRecording(QString path) {
    if (carriedOutOnOwnThread([&] { onInternalDeletedFailedRecording(path); })) {
        return;
    }
    sql_->deleteFailedToDeleteInfo(path);
}

// Writes the report of a finished or removed task and deletes the task, whether or not the report
// could be stored. Callers must have taken it out of the list before and must not use the pointer
// afterwards.
void IfSavetideControl::onInternalCompleteBackupProcess(BackupInfo* task, REPORT_TYPE type, bool send) {
    if (carriedOutOnOwnThread([&] { onInternalCompleteBackupProcess(task, type, send); })) {
        return;
    }
    const QDateTime now = clock_();
    ReportInfo report;
    report.uid = QUuid::createUuid();
    report.dvrName = backupProcess_->getDeviceName(task->dvrUuid);
    // A task removed before it ran has no execution times, so its report shows the present moment
    // as both start and end.
    report.executeStartDateTime = task->executeStartDateTime.isNull() ? now : task->executeStartDateTime;
    report.executeEndDateTime = task->executeEndDateTime.isNull() ? now : task->executeEndDateTime;
    report.backupStartDateTime = task->backupStartDateTime;
    report.backupEndDateTime = task->backupEndDateTime;
    // The shift divides by 1,048,576 and rounds down, so 3,670,016 (three and a half times that)
    // becomes 3.
    report.totalBackupSize = static_cast<uint32_t>(task->totalBackupSize >> 20);
    report.completeBackupSize = task->completeBackupSize;
    report.storagePath = task->storagePath;
    report.reportType = type;
    sql_->addReportInfo(report);
    delete task;
    // False when called from onReceiveDeleteBackupInfo, whose callers here remove tasks in a loop
    // and announce the change once.
    if (send) {
        emit backupInfoChanged();
    }
}

// Runs on the thread the command arrives on. That needs no hand-over, because it only emits
// signals and reads none of the controller's state. A text that is not a number shows the user
// interface with 0.
void IfSavetideControl::onReceiveIPCCmd(int command, QString text) {
    if (command == kCloseCommand || command == kCloseWindowCommand) {
        emit closeUI();
    } else if (command == kShowSavetideCommand) {
        emit showUI(text.toInt());
    }
}

void IfSavetideControl::onReceiveGetDeviceInfo(QList<DeviceInfo>* list) {
    if (carriedOutOnOwnThread([&] { onReceiveGetDeviceInfo(list); })) {
        return;
    }
    backupProcess_->getDeviceInfo(*list);
}

void IfSavetideControl::onReceiveGetSettingInfo(SettingInfo* setting) {
    if (carriedOutOnOwnThread([&] { onReceiveGetSettingInfo(setting); })) {
        return;
    }
    lock();
    *setting = settingInfo_;
    unlock();
}

void IfSavetideControl::onReceiveUpdateSettingInfo(SettingInfo* setting) {
    if (carriedOutOnOwnThread([&] { onReceiveUpdateSettingInfo(setting); })) {
        return;
    }
    // Before the database is loaded the change is dropped, since load() would read the stored row
    // over it.
    if (!databaseLoaded_) {
        return;
    }
    lock();
    settingInfo_ = *setting;
    sql_->updateSettingInfo(settingInfo_);
    unlock();
}

// Appends copies of the waiting tasks after the backup process has put in its own, so the receiver
// can keep the result without holding the lock.
void IfSavetideControl::onReceiveGetBackupInfo(QList<BackupInfo>* list) {
    if (carriedOutOnOwnThread([&] { onReceiveGetBackupInfo(list); })) {
        return;
    }
    backupProcess_->getBackupInfo(*list);
    lock();
    for (const BackupInfo* task : backupInfoList_) {
        list->append(*task);
    }
    unlock();
}

// Removes a waiting task and reports it under the given type. The task is found by uid, so the
// argument may be a caller's copy or the list's own entry. Pass withLock false when the lock is
// already held. No signal is sent from here.
void IfSavetideControl::onReceiveDeleteBackupInfo(BackupInfo* task, REPORT_TYPE type, bool withLock) {
    if (carriedOutOnOwnThread([&] { onReceiveDeleteBackupInfo(task, type, withLock); })) {
        return;
    }
    if (withLock) {
        lock();
    }
    // Copied first, because the argument may be the very object that
    // onInternalCompleteBackupProcess deletes.
    const QUuid uid = task->uid;
    if (sql_->deleteBackupInfo(uid)) {
        for (qsizetype i = 0; i < backupInfoList_.size(); ++i) {
            if (backupInfoList_[i]->uid == uid) {
                onInternalCompleteBackupProcess(backupInfoList_.takeAt(i), type, false);
                break;
            }
        }
    }
    if (withLock) {
        unlock();
    }
}

void IfSavetideControl::onReceiveGetScheduleInfo(QList<ScheduleInfo>* list) {
    if (carriedOutOnOwnThread([&] { onReceiveGetScheduleInfo(list); })) {
        return;
    }
    lock();
    list->clear();
    for (const ScheduleInfo* schedule : scheduleInfoList_) {
        list->append(*schedule);
    }
    unlock();
}

void IfSavetideControl::onReceiveAddScheduleInfo(ScheduleInfo* schedule) {
    if (carriedOutOnOwnThread([&] { onReceiveAddScheduleInfo(schedule); })) {
        return;
    }
    lock();
    // A new uid is written into the caller's object too, so the caller knows the schedule it has
    // just added.
    if (schedule->uid.isNull()) {
        schedule->uid = QUuid::createUuid();
    }
    auto* copy = new ScheduleInfo(*schedule);
    if (sql_->addScheduleInfo(*copy)) {
        scheduleProcess_->refreshScheduleInfo(copy);
        // A second statement is needed because addScheduleInfo leaves the next run date out; it
        // can be stored once the schedule process has refreshed the copy.
        sql_->updateScheduleInfoDate(*copy);
        scheduleInfoList_.append(copy);
    } else {
        delete copy;
    }
    unlock();
}

void IfSavetideControl::onReceiveUpdateScheduleInfo(ScheduleInfo* schedule) {
    if (carriedOutOnOwnThread([&] { onReceiveUpdateScheduleInfo(schedule); })) {
        return;
    }
    lock();
    if (sql_->updateScheduleInfo(*schedule)) {
        // Refreshed on the caller's object, which thereby gets the new values as well, and then
        // assigned to the list's entry. Assigning keeps the entry's address, so other pointers to
        // it stay valid.
        scheduleProcess_->refreshScheduleInfo(schedule);
        sql_->updateScheduleInfoDate(*schedule);
        for (ScheduleInfo* entry : scheduleInfoList_) {
            if (entry->uid == schedule->uid) {
                *entry = *schedule;
            }
        }
    }
    unlock();
}

void IfSavetideControl::onReceiveUpdateScheduleInfoEnable(ScheduleInfo* schedule, bool enable, bool withLock) {
    if (carriedOutOnOwnThread([&] { onReceiveUpdateScheduleInfoEnable(schedule, enable, withLock); })) {
        return;
    }
    if (withLock) {
        lock();
    }
    for (ScheduleInfo* entry : scheduleInfoList_) {
        if (entry->uid == schedule->uid) {
            entry->enable = enable;
            sql_->updateScheduleInfoDate(*entry);
            break;
        }
    }
    if (withLock) {
        unlock();
    }
}

// Deletes a schedule together with its waiting tasks, which are reported as deleted by schedule.
// If the row cannot be deleted, the schedule and its waiting tasks stay in their lists.
void IfSavetideControl::onReceiveDeleteScheduleInfo(ScheduleInfo* schedule) {
    if (carriedOutOnOwnThread([&] { onReceiveDeleteScheduleInfo(schedule); })) {
        return;
    }
    const QUuid uid = schedule->uid;
    backupProcess_->removeScheduleTasks(uid);
    lock();
    bool changed = false;
    if (sql_->deleteScheduleInfo(uid)) {
        for (qsizetype i = 0; i < scheduleInfoList_.size(); ++i) {
            if (scheduleInfoList_[i]->uid == uid) {
                delete scheduleInfoList_.takeAt(i);
                break;
            }
        }
        // A copy is walked because each removal shortens backupInfoList_: with two matching tasks,
        // taking out index 0 moves the second into its place and a loop over the live list would
        // step past it.
        const QList<BackupInfo*> waiting = backupInfoList_;
        for (BackupInfo* task : waiting) {
            if (task->scheduleUid == uid) {
                onReceiveDeleteBackupInfo(task, REPORT_TYPE_DELETED_BY_SCHEDULE, false);
                changed = true;
            }
        }
    }
    unlock();
    if (changed) {
        emit backupInfoChanged();
    }
}

void IfSavetideControl::onReceiveGetStorageInfo(QList<StorageInfo>* list) {
    if (carriedOutOnOwnThread([&] { onReceiveGetStorageInfo(list); })) {
        return;
    }
    lock();
    onReceiveGetStorageInfoSpace(&storageInfoList_, false);
    list->clear();
    for (const StorageInfo* storage : storageInfoList_) {
        list->append(*storage);
    }
    unlock();
}

void IfSavetideControl::onReceiveAddStorageInfo(StorageInfo* storage) {
    if (carriedOutOnOwnThread([&] { onReceiveAddStorageInfo(storage); })) {
        return;
    }
    lock();
    if (storage->uid.isNull()) {
        storage->uid = QUuid::createUuid();
    }
    auto* copy = new StorageInfo(*storage);
    if (sql_->addStorageInfo(*copy)) {
        fillSpace(copy);
        storageInfoList_.append(copy);
    } else {
        delete copy;
    }
    unlock();
}

// Deletes a storage folder and settles what depended on it: waiting tasks for it are removed and
// reported, while schedules are kept but disabled and left without a folder, so that the user can
// give them a new one.
void IfSavetideControl::onReceiveDeleteStorageInfo(StorageInfo* storage) {
    if (carriedOutOnOwnThread([&] { onReceiveDeleteStorageInfo(storage); })) {
        return;
    }
    lock();
    bool tasksChanged = false;
    bool schedulesChanged = false;
    if (sql_->deleteStorageInfo(*storage)) {
        QString path = storage->path;
        for (qsizetype i = 0; i < storageInfoList_.size(); ++i) {
            if (storageInfoList_[i]->uid == storage->uid) {
                // The path comes from the controller's own entry, since tasks and schedules are
                // matched by path and the caller's copy may differ; the caller's path serves only
                // when no entry has the uid. It is copied before the entry is deleted.
                path = storageInfoList_[i]->path;
                delete storageInfoList_.takeAt(i);
                break;
            }
        }
        const QList<BackupInfo*> waiting = backupInfoList_;
        for (BackupInfo* task : waiting) {
            if (task->storagePath == path) {
                onReceiveDeleteBackupInfo(task, REPORT_TYPE_DELETED_BY_STORAGE, false);
                tasksChanged = true;
            }
        }
        for (ScheduleInfo* schedule : scheduleInfoList_) {
            if (schedule->storagePath == path) {
                schedule->enable = false;
                schedule->storagePath.clear();
                sql_->updateScheduleInfoStorage(*schedule);
                schedulesChanged = true;
            }
        }
    }
    unlock();
    if (tasksChanged) {
        emit backupInfoChanged();
    }
    if (schedulesChanged) {
        emit scheduleInfoChanged();
    }
}

// Used space is total minus free, for example 1000 - 400 = 600 MB. When the folder's space cannot
// be read, the used space keeps its earlier value.
void IfSavetideControl::fillSpace(StorageInfo* storage) {
    if (recycleProcess_->getFreeSpace(storage->path, storage->freeSpaceMB, storage->totalSpaceMB, true)) {
        storage->usedSpaceMB = storage->totalSpaceMB - storage->freeSpaceMB;
    }
}

void IfSavetideControl::onReceiveGetStorageInfoSpace(QList<StorageInfo*>* storages, bool withLock) {
    if (carriedOutOnOwnThread([&] { onReceiveGetStorageInfoSpace(storages, withLock); })) {
        return;
    }
    if (withLock) {
        lock();
    }
    for (StorageInfo* storage : *storages) {
        fillSpace(storage);
    }
    if (withLock) {
        unlock();
    }
}

void IfSavetideControl::onReceiveGetStorageInfoSpace(StorageInfo* storage, bool withLock) {
    if (carriedOutOnOwnThread([&] { onReceiveGetStorageInfoSpace(storage, withLock); })) {
        return;
    }
    if (withLock) {
        lock();
    }
    fillSpace(storage);
    if (withLock) {
        unlock();
    }
}

void IfSavetideControl::onReceiveGetReportInfo(QList<ReportInfo*>* reports, SearchReportCondition* condition) {
    if (carriedOutOnOwnThread([&] { onReceiveGetReportInfo(reports, condition); })) {
        return;
    }
    lock();
    sql_->queryReportInfo(reports, condition);
    unlock();
}

// A recorder was removed: its waiting tasks go and its schedules are switched off, at once when
// this thread holds the lock, otherwise through a queued call. The uid is captured by value there,
// because this call has returned by the time it runs.
void IfSavetideControl::onReceiveDvrRemoved(QUuid recorder) {
    if (carriedOutOnOwnThread([&] { onReceiveDvrRemoved(recorder); })) {
        return;
    }
    emit deviceInfoChanged();
    if (holdsLock()) {
        removeRecorderWork(recorder);
        return;
    }
    // Reached from the backup process's handler, inside its lock: the lists change on the controller's
    // thread once that has returned, so the lock order stays mutex_ first.
    QMetaObject::invokeMethod(
        this,
        [this, recorder] {
            lock();
            removeRecorderWork(recorder);
            unlock();
        },
        Qt::QueuedConnection);
}

// The caller holds the lock, so the helpers are told not to take it. Tasks are walked on a copy
// because they leave the list; schedules are walked in place because they are merely disabled, and
// they stay off until they are enabled again.
void IfSavetideControl::removeRecorderWork(const QUuid& recorder) {
    bool tasksChanged = false;
    bool schedulesChanged = false;
    const QList<BackupInfo*> waiting = backupInfoList_;
    for (BackupInfo* task : waiting) {
        if (task->dvrUuid == recorder) {
            onReceiveDeleteBackupInfo(task, REPORT_TYPE_DELETED_BY_DVR, false);
            tasksChanged = true;
        }
    }
    for (ScheduleInfo* schedule : scheduleInfoList_) {
        if (schedule->dvrUuid == recorder) {
            onReceiveUpdateScheduleInfoEnable(schedule, false, false);
            schedulesChanged = true;
        }
    }
    if (tasksChanged) {
        emit backupInfoChanged();
    }
    if (schedulesChanged) {
        emit scheduleInfoChanged();
    }
}
