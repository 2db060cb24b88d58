/*
 * Carries out waiting backup tasks a few at a time, at most one per recorder, copying each task's
 * recorded day in slices of one hour. promoteBackupProcess() moves tasks into running_, and
 * runBackupProcesses() sizes them and starts a slice. After that, queued events drive the work: a
 * finished slice leads straight to the next until no wanted hour is left. A task leaves through
 * releaseBackupProcess(), followed by finish() with a report or, when it can resume, by a signal
 * that puts it back. The public entry points and slots that change running tasks take mutex_, and
 * the helpers below them expect it to be held.
 */
#include "IfBackupProcess.h"

#include <QDebug>
#include <QDir>
#include <QTimeZone>

#include <algorithm>
#include <cstring>
#include <iterator>

#include "BackupLog.h"
#include "QuorSetting.h"
#include "core/DVRConnectManager.h"
#include "interface/export/IfBackup.h"

namespace {

constexpr KyvCode kSliceCopied = 4130002;
constexpr KyvCode kSliceProgress = 4130004;
constexpr KyvCode kPlayerDownloaded = 4130005;
constexpr KyvCode kBackupEventIgnored = 4130006;
constexpr uint32_t kRecorderBusy = 4004001;
// The codes of a slice aborted because the recorder's connection went.
constexpr uint32_t kConnectionLost[] = {KYVCODE_E_NETWORK_DISCONNECT, KYVCODE_E_NETWORK_SEND_FAILED,
                                        KYVCODE_E_NETWORK_RECEIVE_FAILED};
constexpr int kSettingsService = 4;
constexpr int kDeviceInformationAction = 78;
constexpr int kRecorderNameSetting = 1200001;
constexpr int kRecorderNameBytes = 32;
// A fixed 64 MiB stands for the player package in totals and progress, which is 64 units at the
// default size unit.
constexpr uint64_t kPlayerShareBytes = 67108864;
constexpr uint32_t kDefaultSizeUnit = 1048576;
constexpr int kSizingRetrySeconds = 300;
constexpr int kExpiryDays = 7;
constexpr char kBackupTimeFormat[] = "yyyy-MM-dd hh:mm:ss";
constexpr char kPlayerFolderName[] = "Tivreel";

bool hourBit(uint32_t mask, int hour) {
    return (mask & (1u << hour)) != 0;
}

} // namespace

IfBackupProcess::IfBackupProcess(QObject* parent, Clock clock, const BackupMaker& makeBackup)
    : QObject(parent), clock_(std::move(clock)) {
    writeBackupLog(kBackupLogEngine, kBackupLogWarning, __LINE__, "IfBackupProcess::IfBackupProcess", "start");
    connectManager();
    qRegisterMetaType<KyvCode>("KyvCode");
    for (IfBackup*& backup : backups_) {
        backup = makeBackup ? makeBackup(this) : new IfBackup(this);
        // Queued delivery keeps a signal sent during a call from here, such as startPeriodBackup()
        // with mutex_ held, from entering the slot before that call has returned.
        connect(backup, &IfBackup::completeBackup, this, &IfBackupProcess::onCompleteBackupPlayer,
                Qt::QueuedConnection);
        connect(backup, &IfBackup::receiveError, this, &IfBackupProcess::onReceiveError, Qt::QueuedConnection);
    }
    // Comes last because it lists the recorders through backups_[0] and asks manager_ for their
    // details.
    loadDeviceInfo();
}

IfBackupProcess::~IfBackupProcess() {
    if (manager_ != nullptr) {
        // Notifications are cut off before the manager closes; those still queued for this object
        // are dropped with it.
        disconnect(manager_, &DVRConnectManager::receivedNotifciation, this, nullptr);
        manager_->close();
        manager_->wait();
    }
    writeBackupLog(kBackupLogEngine, kBackupLogWarning, __LINE__, "IfBackupProcess::~IfBackupProcess", "end");
}

QDateTime IfBackupProcess::systemTime() {
    return QDateTime::currentDateTime();
}

void IfBackupProcess::connectManager() {
    manager_ = DVRConnectManager::getInstance(true);
    // Without a manager no recorder event arrives, and readDeviceDetails() leaves each recorder
    // with an empty name and no channels.
    if (manager_ == nullptr) {
        return;
    }
    qRegisterMetaType<QUuid>("QUuid");
    connect(this, &IfBackupProcess::setDeviceCheckFlag, manager_, &DVRConnectManager::setDeviceCanCheckFlag);
    connect(manager_, &DVRConnectManager::receivedNotifciation, this, &IfBackupProcess::onReceiveNotification,
            Qt::QueuedConnection);
    connect(manager_, &DVRConnectManager::deviceRemoved, this, &IfBackupProcess::onReceiveDvrRemoved,
            Qt::QueuedConnection);
    connect(manager_, &DVRConnectManager::deviceConnected, this, &IfBackupProcess::onReceiveDvrConnected,
            Qt::QueuedConnection);
    // Queued like the other events: tasks end and reports are written on the controller's thread only.
    connect(manager_, &DVRConnectManager::deviceDisconnecting, this, &IfBackupProcess::onReceiveDvrDisconnected,
            Qt::QueuedConnection);
    DVRConnectManager::returnInstance();
}

void IfBackupProcess::loadDeviceInfo() {
    backups_[0]->getDeviceList(&devices_);
    for (DeviceInfo& device : devices_) {
        readDeviceDetails(device);
    }
}

void IfBackupProcess::readDeviceDetails(DeviceInfo& device) {
    device.channelCount = 0;
    device.name.clear();
    if (manager_ == nullptr) {
        return;
    }
    KyvHandle handle = manager_->getServiceHandle(device.dvrUuid, kSettingsService, true);
    if (handle == nullptr) {
        return;
    }
    // From here on a service handle is held, so both queries run before the single return of the
    // handle and their results are judged only afterwards.
    DeviceInformationRecord record;
    std::memset(&record, 0, sizeof(record));
    char name[kRecorderNameBytes] = {};
    const int answer = kyvControlSettingAction(handle, kDeviceInformationAction, &record, nullptr);
    kyvGetSettingInfo(handle, kRecorderNameSetting, nullptr, name);
    manager_->returnServiceHandle(device.dvrUuid, kSettingsService);
    if (answer == 1) {
        device.channelCount = record.k70t14;
        // A name may fill all 32 bytes without a terminator, hence the bounded length.
        device.name = QString::fromUtf8(name, static_cast<qsizetype>(qstrnlen(name, kRecorderNameBytes)));
    }
}

void IfBackupProcess::logTask(int level, int line, const char* function, const BackupInfo& task,
                              const char* what) {
    writeBackupLog(kBackupLogEngine, level, line, function, "%s [uid:%s]", what,
                   qPrintable(task.uid.toString()));
}

void IfBackupProcess::logSlice(int level, int line, const char* function, const BackupInfo& task) {
    writeBackupLog(kBackupLogEngine, level, line, function, "path:%s, camera:%llX, [uid:%s]",
                   qPrintable(task.sliceFolder), static_cast<unsigned long long>(task.camera),
                   qPrintable(task.uid.toString()));
}

// Starts waiting tasks from the front of the list while places are free. A task that cannot start
// is passed over and does not hold up those behind it. Returns true when a task was started or
// newly marked as waiting, so that the caller knows the list has something new to show.
bool IfBackupProcess::promoteBackupProcess(QList<BackupInfo*>& waiting) {
    if (waiting.isEmpty()) {
        return false;
    }
    QMutexLocker locker(&mutex_);
    int freePlaces = kMaxRunning - static_cast<int>(running_.size());
    bool changed = false;
    for (qsizetype position = 0; position < waiting.size() && freePlaces > 0;) {
        BackupInfo* task = waiting[position];
        // startTask() enters the recorder here at once, so two waiting tasks of one recorder
        // cannot both start in the same pass.
        if (busyRecorders_.contains(task->dvrUuid)) {
            if (task->backupStatus != BACKUP_STATUS_WAITING) {
                task->backupStatus = BACKUP_STATUS_WAITING;
                changed = true;
            }
            ++position;
        } else if (task->scheduleType != ScheduleInfo::kPreviousDay) {
            // Only tasks that back up the day before are carried out; another kind would hold a place for ever.
            ++position;
        } else if (checkBackupTime(task)) {
            // The next task moves into this position, which is why position stays as it is.
            waiting.removeAt(position);
            startTask(task);
            --freePlaces;
            changed = true;
        } else {
            // An expired task has left the list: the one that moved into its place waits for the next tick.
            ++position;
        }
    }
    return changed;
}

void IfBackupProcess::startTask(BackupInfo* task) {
    // Only the first run sets the start time, from which the expiry in checkBackupTime() counts; a
    // task that was put back keeps it. The end time needs a value too, because sizeTask() measures
    // its retry period from it.
    if (task->executeStartDateTime.isNull()) {
        task->executeStartDateTime = clock_();
        task->executeEndDateTime = task->executeStartDateTime;
    }
    task->backupStatus = BACKUP_STATUS_CALCULATING;
    // Notifications are matched to their task by this address, see runningTask().
    task->backupRequest.userData = task;
    task->recorderFolder = task->storagePath + "/";
    for (const DeviceInfo& device : devices_) {
        if (device.dvrUuid == task->dvrUuid) {
            task->recorderFolder += device.ip;
            break;
        }
    }
    task->sliceFolder.clear();
    // A backup object is free when no task in running_ refers to it. The task itself joins the
    // list only after this search.
    for (IfBackup* backup : backups_) {
        if (taskServedBy(backup) == nullptr) {
            task->backup = backup;
            break;
        }
    }
    // The two lists are parallel: entry i of busyRecorders_ is the recorder of running_[i]. Lookup
    // by recorder and removal both use one index for both lists, so they must change together.
    running_.append(task);
    busyRecorders_.append(task->dvrUuid);
    emit removedBackupInfo(task);
    writeBackupLog(kBackupLogEngine, kBackupLogTrace, __LINE__, "IfBackupProcess::promoteBackupProcess",
                   "backupStartDateTime:%s, backupEndDateTime:%s, camera:%llX, [uid:%s]",
                   qPrintable(task->backupStartDateTime.toString(kBackupTimeFormat)),
                   qPrintable(task->backupEndDateTime.toString(kBackupTimeFormat)),
                   static_cast<unsigned long long>(task->camera), qPrintable(task->uid.toString()));
}

// Tells whether the task may work at this moment, but also ends or puts back one that may not.
// After false the task can already be finished and freed, so a caller must not touch it again
// unless it knows that the task was merely waiting.
bool IfBackupProcess::checkBackupTime(BackupInfo* task) {
    const QDateTime now = clock_();
    // Expiry goes by calendar date, not by elapsed hours: a task that first ran on a Monday at
    // 23:50 expires from 00:00 of the following Monday.
    if (!task->executeStartDateTime.isNull() &&
        now.date() >= task->executeStartDateTime.date().addDays(kExpiryDays)) {
        task->executeEndDateTime = now;
        emit removedBackupInfo(task);
        releaseBackupProcess(task);
        finish(task, REPORT_TYPE_DELETED_LONG_TERM);
        return false;
    }
    // Bit h admits the whole hour h: a mask of 0x3F lets the task work from 00:00 to 05:59.
    if (hourBit(task->executeDay, now.time().hour())) {
        return true;
    }
    // A task that is not under way has nothing to interrupt and simply stays in the list until its
    // hours come.
    if (task->backupStatus == BACKUP_STATUS_NONE || task->backupStatus == BACKUP_STATUS_WAITING) {
        return false;
    }
    // As an expired one: a waiting task (a stored row can hold any state) must not stay listed once it is
    // finished and freed, nor be listed twice once it is put back.
    emit removedBackupInfo(task);
    interrupt(task, REPORT_TYPE_DELETED_OUT_OF_TIME);
    return false;
}

void IfBackupProcess::runBackupProcesses() {
    QMutexLocker locker(&mutex_);
    for (qsizetype position = 0; position < running_.size();) {
        BackupInfo* task = running_[position];
        if (task->backupStatus == BACKUP_STATUS_CALCULATING || task->backupStatus == BACKUP_STATUS_READY) {
            runBackupProcess(task);
        }
        // runBackupProcess() may have taken the task out, and its successor then stands at this
        // position and must not be skipped. Only the address is compared, since the task itself
        // may be gone.
        if (position < running_.size() && running_[position] == task) {
            ++position;
        }
    }
}

void IfBackupProcess::runBackupProcess(BackupInfo* task) {
    if (task->scheduleType != ScheduleInfo::kPreviousDay) {
        return;
    }
    if (task->backupStatus == BACKUP_STATUS_READY) {
        if (checkBackupTime(task)) {
            // A refused start leaves the task READY, so the next tick tries again from the same
            // hour. Without an earlier slice the search begins at hour 0.
            startBackup(task, task->sliceStartDateTime.isValid() ? task->sliceStartDateTime.time().hour() : 0);
        }
        return;
    }
    if (startBackupProcess(task)) {
        releaseBackupProcess(task);
        finish(task, REPORT_TYPE_OK);
    }
}

// Takes a task through sizing, free space and the player package. True means that a slice can be
// started at once. False covers the rest: sizing to be repeated at the next tick, a player
// download now under way, or a task that has ended and must not be used any more.
bool IfBackupProcess::sizeTask(BackupInfo* task) {
    const char* function = "IfBackupProcess::startBackupProcess";
    if (!calculateBackupSize(task)) {
        // A failed sizing leaves the status at CALCULATING, so each tick repeats it. On a first
        // run the end time still equals the start: begun at 10:00:00, the task gives up on a
        // failure at 10:05:01 but not on one at 10:05:00.
        if (task->executeEndDateTime.addSecs(kSizingRetrySeconds) < clock_()) {
            logTask(kBackupLogWarning, __LINE__, function, *task, "REPORT_TYPE_CONNECTION_FAILED");
            interrupt(task, REPORT_TYPE_CONNECTION_FAILED);
        }
        return false;
    }
    // Sizing that succeeds with a total of 0 does not change the status, which is how a day
    // without recordings shows here.
    if (task->backupStatus != BACKUP_STATUS_CALCULATED) {
        logTask(kBackupLogWarning, __LINE__, function, *task, "REPORT_TYPE_NO_VIDEO");
        releaseBackupProcess(task);
        finish(task, REPORT_TYPE_NO_VIDEO);
        return false;
    }
    // The answer is read from the status on the next line, so the receiver has to run directly
    // within this emit and set BACKUP_STATUS_SPACE_READY. It runs with mutex_ held.
    emit requestFreeSpace(task);
    if (task->backupStatus != BACKUP_STATUS_SPACE_READY) {
        logTask(kBackupLogWarning, __LINE__, function, *task, "REPORT_TYPE_LOW_SAPCE");
        releaseBackupProcess(task);
        finish(task, REPORT_TYPE_LOW_SAPCE);
        return false;
    }
    return !checkBackupPlayer(task);
}

bool IfBackupProcess::startBackupProcess(BackupInfo* task) {
    int from = 0;
    if (task->backupStatus == BACKUP_STATUS_CALCULATING) {
        if (!sizeTask(task)) {
            return false;
        }
    } else if (task->backupStatus == BACKUP_STATUS_COMPLETE) {
        const int hour = task->sliceStartDateTime.time().hour();
        // The finished hour counts with the size measured beforehand, not with its last reported
        // progress. With 500 units for hour 9, the complete size grows by 500, bit 9 is set and
        // the search goes on from hour 10.
        task->completeBackupSize += task->hourSize[hour];
        task->completeBackupDay[task->dayIndex] |= 1u << hour;
        // The hour's progress is in the complete size now.
        task->sliceProgress = 0;
        task->earlierSliceProgress = 0;
        if (task->completeBackupDay[task->dayIndex] == task->backupDay[task->dayIndex]) {
            logTask(kBackupLogTrace, __LINE__, "IfBackupProcess::startBackupProcess", *task,
                    "BACKUP_STATUS_COMPLETE");
            return true;
        }
        // The permitted hours are checked between slices; a slice that is being copied is not cut
        // off when they run out.
        if (!checkBackupTime(task)) {
            return false;
        }
        from = hour + 1;
    }
    // startBackup() is also true when it has started a slice, but the status is then BACKUP. It is
    // still COMPLETE only when no hour was left to copy.
    return startBackup(task, from) && task->backupStatus == BACKUP_STATUS_COMPLETE;
}

// Never through the local clock, which has no 02:00 on the day it skips that hour.
QDateTime IfBackupProcess::asUtc(const QDate& date, int hour) {
    // Hour 24 is the end of hour 23; QTime has no 24:00, so it becomes midnight of the next day.
    return hour < 24 ? QDateTime(date, QTime(hour, 0), QTimeZone::utc())
                     : QDateTime(date.addDays(1), QTime(0, 0), QTimeZone::utc());
}

void IfBackupProcess::setRequestHour(BackupInfo* task, int hour) {
    BackupRequest& request = task->backupRequest;
    // The end is the first second of the following hour: hour 9 asks for 09:00:00 to 10:00:00.
    request.startTime = {0, static_cast<uint32_t>(asUtc(task->backupDate, hour).toSecsSinceEpoch()), 0};
    request.endTime = {0, static_cast<uint32_t>(asUtc(task->backupDate, hour + 1).toSecsSinceEpoch()), 0};
}

uint32_t IfBackupProcess::sizeUnit(const BackupInfo& task) {
    // A unit of 0 means none has been given; the default also keeps the divisions by this value
    // from dividing by zero.
    return task.backupRequest.progressUnit != 0 ? task.backupRequest.progressUnit : kDefaultSizeUnit;
}

// The sizes are taken over only once every hour has answered: a task back from an interruption keeps showing
// what it had copied while its recorder cannot be asked.
bool IfBackupProcess::calculateBackupSize(BackupInfo* task) {
    std::array<uint32_t, 24> hourSize = {};
    uint64_t total = 0;
    uint32_t complete = 0;
    for (int hour = 0; hour < 24; ++hour) {
        if (!hourBit(task->backupDay[task->dayIndex], hour)) {
            continue;
        }
        setRequestHour(task, hour);
        if (!task->backup->getBackupSize(task->dvrUuid, &task->backupRequest)) {
            return false;
        }
        hourSize[static_cast<size_t>(hour)] = task->backupRequest.size;
        total += task->backupRequest.size;
        // Hours done in an earlier run belong to both sums: with 300 units for hour 8, 200 for
        // hour 9 and hour 8 done, the total is 500 and the complete size 300.
        if (hourBit(task->completeBackupDay[task->dayIndex], hour)) {
            complete += task->backupRequest.size;
        }
    }
    task->hourSize = hourSize;
    // The total is kept in bytes, the complete size in units: at the default unit 500 units become
    // 524288000 bytes. Comparing the two needs sizeUnit() first.
    task->totalBackupSize = total * sizeUnit(*task);
    task->completeBackupSize = complete;
    // The player this task copied before an interruption is still part of it, or the percent would fall.
    if (task->playerCopied) {
        task->totalBackupSize += kPlayerShareBytes;
        task->completeBackupSize += static_cast<uint32_t>(kPlayerShareBytes / sizeUnit(*task));
    }
    if (total != 0) {
        task->backupStatus = BACKUP_STATUS_CALCULATED;
    }
    writeBackupLog(kBackupLogEngine, kBackupLogTrace, __LINE__, "IfBackupProcess::calculateBackupSize",
                   "backupStatus:%d, camera:%llX, [uid:%s]", task->backupStatus,
                   static_cast<unsigned long long>(task->camera), qPrintable(task->uid.toString()));
    return true;
}

// Starts the first hour, counted from the given one, that holds video and is not yet done. False
// means that the backup object refused the slice; true means either that a slice has started or
// that no hour is left, and the status tells these apart.
bool IfBackupProcess::startBackup(BackupInfo* task, int from) {
    int hour = from;
    for (; hour < 24; ++hour) {
        const uint32_t bit = 1u << hour;
        if (task->hourSize[hour] != 0 && (task->completeBackupDay[task->dayIndex] & bit) == 0) {
            break;
        }
        // No slice will ever set the bit of a wanted hour without video, so it is set here, or the
        // masks could not become equal. With 8, 9 and 10 wanted (0x700) and 9 empty, the search
        // after hour 8 marks 9 and starts 10.
        if ((task->backupDay[task->dayIndex] & bit) != 0 && task->hourSize[hour] == 0) {
            task->completeBackupDay[task->dayIndex] |= bit;
        }
    }
    if (hour > 23) {
        return true;
    }
    // The wall clock read as UTC, as the request sends it: the folder is named after the recorded hour even
    // where the local clock skips or repeats an hour, and hour 23 ends at 00:00 of the next day.
    const QDateTime sliceStart = asUtc(task->backupDate, hour);
    // The same slice again (after an interruption or a busy recorder) goes on with its files: what it copied
    // before still counts.
    const bool again = sliceStart == task->sliceStartDateTime && task->backupStatus != BACKUP_STATUS_COMPLETE;
    // Has to happen before sliceProgress is cleared below. A slice broken off at 120 units
    // restarts with 120 here, and broken off again after 30 more it restarts with 150.
    task->earlierSliceProgress = again ? task->earlierSliceProgress + task->sliceProgress : 0;
    task->sliceStartDateTime = sliceStart;
    task->sliceEndDateTime = asUtc(task->backupDate, hour + 1);
    setRequestHour(task, hour);
    // For hour 23 the name ends in 230000 of the recorded day, an underscore, and 000000 of the
    // day after.
    task->sliceFolder = task->recorderFolder + task->sliceStartDateTime.toString("/yyyyMMddhhmmss_") +
                        task->sliceEndDateTime.toString("yyyyMMddhhmmss");
    task->sliceProgress = 0;
    if (!task->backup->startPeriodBackup(&task->backupRequest, task->sliceFolder)) {
        return false;
    }
    // Read before the status is overwritten. Going from one slice to the next is no change worth
    // announcing, so the signal is sent only when copying begins or resumes.
    const bool nextSlice = task->backupStatus == BACKUP_STATUS_COMPLETE;
    task->backupStatus = BACKUP_STATUS_BACKUP;
    if (!nextSlice) {
        emit backupStatusChanged(task->uid);
    }
    // The flag is set back to true when the task is released or its backup object reports an
    // error.
    emit setDeviceCheckFlag(task->dvrUuid, false);
    emit addBackupUsingPath(task->sliceFolder);
    logSlice(kBackupLogTrace, __LINE__, "IfBackupProcess::startBackup", *task);
    return true;
}

bool IfBackupProcess::checkBackupPlayer(BackupInfo* task) {
    // The folder on disk decides, so a player that an earlier task put there is not fetched again
    // and adds nothing to this task's total.
    if (!task->downloadPlayer || QDir(task->recorderFolder).exists(kPlayerFolderName)) {
        task->backupStatus = BACKUP_STATUS_READY;
        return false;
    }
    // The share enters the total now but the complete size only in onCompleteBackupPlayer(), so
    // the percent covers the download as well.
    task->totalBackupSize += kPlayerShareBytes;
    task->backupStatus = BACKUP_STATUS_DOWNLOAD_PLAYER;
    task->sliceProgress = 0;
    task->backup->setCheckFlag(false);
    task->backup->downloadPlayer(&task->backupRequest, task->recorderFolder, task->dvrUuid);
    return true;
}

void IfBackupProcess::onCompleteBackupPlayer(bool) {
    QMutexLocker locker(&mutex_);
    // The sending backup object identifies the task. There is none when the task was released
    // while the signal was still queued.
    BackupInfo* task = taskServedBy(sender());
    if (task == nullptr) {
        return;
    }
    emit setDeviceCheckFlag(task->dvrUuid, true);
    // The slice is not started here: READY makes the next tick of runBackupProcesses() do it,
    // after another look at the permitted hours.
    task->backupStatus = BACKUP_STATUS_READY;
    task->completeBackupSize += static_cast<uint32_t>(kPlayerShareBytes / sizeUnit(*task));
    // The package's progress is in the complete size now.
    task->sliceProgress = 0;
    task->playerCopied = true;
}

void IfBackupProcess::onReceiveNotification(QUuid, int service, KyvCode code, void* data, void* value) {
    if (service != IfBackup::kBackupService) {
        return;
    }
    QMutexLocker locker(&mutex_);
    // A late event of a task that has ended carries a pointer that is no longer valid.
    BackupInfo* task = runningTask(data);
    if (task == nullptr) {
        return;
    }
    // The pointer carries a plain number, not an address: the progress for kSliceProgress, the
    // error for codes that reach processError().
    const auto number = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(value));
    switch (code) {
    case kSliceCopied:
        completeBackup(task);
        break;
    case kSliceProgress:
        reportProgress(task, number);
        break;
    case kPlayerDownloaded:
        // The task itself moves on only in onCompleteBackupPlayer(), when the backup object
        // signals completion.
        task->backup->onCompleteDownloadPlayer();
        break;
    case kBackupEventIgnored:
        break;
    default:
        processError(static_cast<uint32_t>(code), number, task);
        break;
    }
}

void IfBackupProcess::completeBackup(BackupInfo* task) {
    // runBackupProcess() relies on this status to book the finished hour and start the next one
    // within the same event. The folder is announced as free before that, because startBackup()
    // overwrites sliceFolder. After the last call the task may be finished and gone.
    task->backupStatus = BACKUP_STATUS_COMPLETE;
    emit removeBackupUsingPath(task->sliceFolder);
    logSlice(kBackupLogTrace, __LINE__, "IfBackupProcess::completeBackup", *task);
    runBackupProcess(task);
}

// A file that a resumed slice fetches whole again is counted twice: the percent stops at 100.
void IfBackupProcess::reportProgress(BackupInfo* task, uint32_t value) {
    task->sliceProgress = value;
    const uint64_t totalUnits = task->totalBackupSize / sizeUnit(*task);
    const uint64_t done = std::min(task->copiedUnits(), totalUnits);
    // With 1000 units in total, 300 complete, 120 from earlier runs of the slice and 80 from this
    // one, 500 are done and 50 is reported. Fractions are dropped, and an empty total reports 0.
    emit updateBackupProgress(task->uid, totalUnits == 0 ? 0u : static_cast<uint>(done * 100 / totalUnits));
}

void IfBackupProcess::processError(uint32_t response, uint32_t error, BackupInfo* task) {
    if (response == 1 && error == 0) {
        return;
    }
    writeBackupLog(kBackupLogEngine, kBackupLogError, __LINE__, "IfBackupProcess::processError",
                   "REPORT_TYPE_SUSPEND responseCode:%u, errorCode:%u, [uid:%s]", response, error,
                   qPrintable(task->uid.toString()));
    // A busy recorder does not end the task: it keeps its place and its backup object, and as
    // READY it starts the same slice again at a later tick. Only leaving BACKUP is announced; a
    // status other than the two named here stays unchanged.
    if (response == 1 && error == kRecorderBusy) {
        const bool copying = task->backupStatus == BACKUP_STATUS_BACKUP;
        if (copying || task->backupStatus == BACKUP_STATUS_SPACE_READY) {
            task->backupStatus = BACKUP_STATUS_READY;
        }
        if (copying) {
            emit backupStatusChanged(task->uid);
        }
        return;
    }
    task->responseCode = response;
    task->errorCode = error;
    // A lost connection aborts the slice before the manager reports the recorder's disconnect: the same end.
    const bool connectionLost = std::find(std::begin(kConnectionLost), std::end(kConnectionLost), error) !=
                                std::end(kConnectionLost);
    // The report type matters only for a task that cannot resume, since interrupt() puts the
    // others back without a report.
    interrupt(task, connectionLost ? REPORT_TYPE_DISCONNECT : REPORT_TYPE_SUSPEND);
}

void IfBackupProcess::onReceiveError(KyvCode response, KyvCode error) {
    qDebug() << "backup had response / error:" << response << error;
    QMutexLocker locker(&mutex_);
    BackupInfo* task = taskServedBy(sender());
    if (task == nullptr) {
        return;
    }
    emit setDeviceCheckFlag(task->dvrUuid, true);
    processError(static_cast<uint32_t>(response), static_cast<uint32_t>(error), task);
}

void IfBackupProcess::releaseBackupProcess(BackupInfo* task) {
    if (task->backup != nullptr) {
        // The old status is needed to know whether a slice is being copied, so the stop comes
        // before the status becomes WAITING, and also before the device is cleared.
        if (task->backupStatus == BACKUP_STATUS_BACKUP) {
            task->backup->stopBackup();
            emit removeBackupUsingPath(task->sliceFolder);
        }
        task->backup->clearDevice();
        task->backup = nullptr;
    }
    emit setDeviceCheckFlag(task->dvrUuid, true);
    task->executeEndDateTime = clock_();
    task->backupStatus = BACKUP_STATUS_WAITING;
    // checkBackupTime() also releases tasks that are still waiting; these have no entry in either
    // list.
    const qsizetype position = running_.indexOf(task);
    if (position >= 0) {
        running_.removeAt(position);
        busyRecorders_.removeAt(position);
    }
}

void IfBackupProcess::interrupt(BackupInfo* task, REPORT_TYPE type) {
    // Releasing first means that whoever receives the task finds its place, its recorder and its
    // backup object free. After either signal the task belongs to the receiver.
    releaseBackupProcess(task);
    if (task->resume) {
        emit reSavetideInfo(task);
    } else {
        finish(task, type);
    }
}

void IfBackupProcess::finish(BackupInfo* task, REPORT_TYPE type) {
    // The receiver may free the task, so it must already be out of running_, and no caller may use
    // it afterwards.
    emit completeBackupProcess(task, type);
}

BackupInfo* IfBackupProcess::runningTask(const void* data) const {
    for (BackupInfo* task : running_) {
        // Only addresses are compared, so a pointer to a task that no longer exists does no harm.
        if (task == data) {
            return task;
        }
    }
    return nullptr;
}

BackupInfo* IfBackupProcess::taskServedBy(const QObject* backup) const {
    for (BackupInfo* task : running_) {
        // The null check keeps a null sender() from matching a task that has no backup object.
        if (task->backup != nullptr && task->backup == backup) {
            return task;
        }
    }
    return nullptr;
}

BackupInfo* IfBackupProcess::taskOfRecorder(const QUuid& recorder) const {
    // A recorder has at most one running task, so the first match is the only one.
    const qsizetype position = busyRecorders_.indexOf(recorder);
    return position >= 0 ? running_[position] : nullptr;
}

void IfBackupProcess::onReceiveDvrDisconnected(QUuid recorder) {
    QMutexLocker locker(&mutex_);
    if (BackupInfo* task = taskOfRecorder(recorder)) {
        logSlice(kBackupLogWarning, __LINE__, "IfBackupProcess::onReceiveDvrDisconnected", *task);
        interrupt(task, REPORT_TYPE_DISCONNECT);
    }
    emit receiveDvrDisconnected(recorder);
}

void IfBackupProcess::onReceiveDvrRemoved(QUuid recorder) {
    QMutexLocker locker(&mutex_);
    if (BackupInfo* task = taskOfRecorder(recorder)) {
        logSlice(kBackupLogWarning, __LINE__, "IfBackupProcess::onReceiveDvrRemoved", *task);
        // Unlike a disconnect, the removal of a recorder ends its task even when the task could
        // resume.
        releaseBackupProcess(task);
        finish(task, REPORT_TYPE_DELETED_BY_DVR);
    }
    loadDeviceInfo();
    emit receiveDvrRemoved(recorder);
}

void IfBackupProcess::onReceiveDvrConnected(QUuid recorder) {
    QMutexLocker locker(&mutex_);
    // The whole list is read again, because names and channel counts can be had only while a
    // recorder's service handle is available.
    loadDeviceInfo();
    emit receiveDvrConnected(recorder);
}

void IfBackupProcess::stopBackupProcess() {
    QMutexLocker locker(&mutex_);
    while (!running_.isEmpty()) {
        // interrupt() takes the first task out of running_ each time, which is what ends this
        // loop.
        BackupInfo* task = running_.first();
        logSlice(kBackupLogWarning, __LINE__, "IfBackupProcess::stopBackupProcess", *task);
        interrupt(task, REPORT_TYPE_SUSPEND);
    }
}

void IfBackupProcess::removeScheduleTasks(const QUuid& schedule) {
    QMutexLocker locker(&mutex_);
    // Iterates over a copy of the pointers, since releaseBackupProcess() removes entries from
    // running_ during the loop.
    const QList<BackupInfo*> tasks = running_;
    for (BackupInfo* task : tasks) {
        if (task->scheduleUid == schedule) {
            releaseBackupProcess(task);
            finish(task, REPORT_TYPE_DELETED_BY_SCHEDULE);
        }
    }
}

void IfBackupProcess::getBackupInfo(QList<BackupInfo>& list) {
    QMutexLocker locker(&mutex_);
    list.clear();
    for (const BackupInfo* task : running_) {
        // Copies are handed out, so the caller can read them after the lock is gone while the
        // tasks go on changing.
        list.append(*task);
    }
}

void IfBackupProcess::getDeviceInfo(QList<DeviceInfo>& list) {
    QMutexLocker locker(&mutex_);
    list = devices_;
}

QString IfBackupProcess::getDeviceName(const QUuid& recorder) const {
    for (const DeviceInfo& device : devices_) {
        if (device.dvrUuid == recorder) {
            return device.name;
        }
    }
    return {};
}

uint IfBackupProcess::getRequiredSpace(bool lock) {
    // A caller that already holds mutex_, such as a slot run directly from requestFreeSpace,
    // passes false; locking again would block it for a plain mutex.
    if (lock) {
        mutex_.lock();
    }
    uint required = 0;
    for (const BackupInfo* task : running_) {
        // At the default unit, a task of 1048576000 bytes with 300 units complete still needs 1000
        // - 300 = 700. The slice under way counts in full until it is finished.
        required += static_cast<uint>(task->totalBackupSize >> 20) - task->completeBackupSize;
    }
    if (lock) {
        mutex_.unlock();
    }
    return required;
}
