/*
 * Turns schedules that have come due into backup tasks and works out when each schedule runs next.
 * A pass compares the trigger moment of each enabled schedule with the clock, emits a new task for
 * a due one, then moves the schedule on and announces its new date. Schedules and tasks are
 * changed in place through the caller's pointers; no list of them is kept here. The init functions
 * rebuild derived fields without moving a schedule's start date.
 */
#include "IfScheduleProcess.h"

#include <QUuid>

#include <utility>

#include "BackupLog.h"
#include "HourSpan.h"
#include "SavetideMetaTypes.h"

namespace {

constexpr int kDaysPerWeek = 7;

// Bit n of the mask stands for hour n, so a mask with bits 2 and 14 set means 02:00 and 14:00.
bool hasHour(uint32_t mask, int hour) {
    return ((mask >> hour) & 1u) != 0;
}

// The first set hour not before `from`; -1 when there is none.
int firstHourFrom(uint32_t mask, int from) {
    for (int hour = from; hour < kHoursPerDay; ++hour) {
        if (hasHour(mask, hour)) {
            return hour;
        }
    }
    return -1;
}

// The span of the date's weekday mask on the date; null date-times for an invalid date.
void backupSpanOn(const DayMasks& backupDay, const QDate& date, QDateTime* from, QDateTime* to) {
    const uint32_t mask = date.isValid() ? backupDay[date.dayOfWeek()] : 0;
    HourSpan(mask).onDate(date, from, to);
}

} // namespace

IfScheduleProcess::IfScheduleProcess(QObject* parent, Clock clock)
    : QObject(parent), clock_(std::move(clock)) {
    registerSavetideMetaTypes();
}

QDateTime IfScheduleProcess::systemTime() {
    return QDateTime::currentDateTime();
}

// A missing execute time counts as midnight. Without a start date the result is null, which
// processScheduleInfo treats as not due.
QDateTime IfScheduleProcess::triggerMoment(const ScheduleInfo& schedule) {
    if (!schedule.taskStartDate.isValid()) {
        return {};
    }
    return QDateTime(schedule.taskStartDate,
                     schedule.executeTime.isValid() ? schedule.executeTime : QTime(0, 0));
}

void IfScheduleProcess::moveOn(ScheduleInfo* schedule) {
    schedule->taskStartDate =
        schedule->taskStartDate.addDays(schedule->taskTriggerDay > 0 ? kDaysPerWeek : 1);
}

// While the schedule has no start date, the search begins at the current hour so that today can
// still be used; otherwise the day's first set hour is taken. With hours 2 and 14 set, a new
// schedule at 10:00 gets 14:00, and the refresh after its run gives 02:00.
void IfScheduleProcess::setExecuteTime(ScheduleInfo* schedule) {
    int hour = -1;
    if (schedule->scheduleType == ScheduleInfo::kPreviousDay) {
        if (!schedule->taskStartDate.isValid()) {
            hour = firstHourFrom(schedule->executeDay, clock_().time().hour());
        }
        if (hour < 0) {
            hour = firstHourFrom(schedule->executeDay, 0);
        }
    }
    schedule->executeTime = hour < 0 ? QTime() : QTime(hour, 0);
}

bool IfScheduleProcess::updateTaskStartDate(ScheduleInfo* schedule) {
    // A schedule that already has a date advances by exactly one period, whatever the clock says.
    if (schedule->taskStartDate.isValid()) {
        moveOn(schedule);
        return true;
    }
    const QDateTime now = clock_();
    const QDate today = now.date();
    // Weekdays count from Monday as 1: trigger day 5 on a Wednesday gives 5 - 3, two days ahead.
    schedule->taskStartDate =
        schedule->taskTriggerDay > 0 ? today.addDays(schedule->taskTriggerDay - today.dayOfWeek()) : today;
    // A start in the current hour stays, so that it is due at once.
    const int executeHour = schedule->executeTime.isValid() ? schedule->executeTime.hour() : -1;
    // For a daily schedule at 10:30, hour 10 stays today while hour 9 moves to tomorrow. With no
    // execute time the hour is -1, so today's midnight counts as missed.
    if (triggerMoment(*schedule) <= now && executeHour < now.time().hour()) {
        moveOn(schedule);
    }
    return true;
}

void IfScheduleProcess::setBackupDateTime(ScheduleInfo* schedule) {
    if (schedule->scheduleType != ScheduleInfo::kPreviousDay) {
        return;
    }
    backupSpanOn(schedule->backupDay, schedule->taskStartDate.addDays(-1), &schedule->backupStartDateTime,
                 &schedule->backupEndDateTime);
}

// The order matters: the hour depends on whether a start date was already set, and the backup span
// is taken from the day before the new start date.
bool IfScheduleProcess::refreshScheduleInfo(ScheduleInfo* schedule) {
    setExecuteTime(schedule);
    const bool updated = updateTaskStartDate(schedule);
    setBackupDateTime(schedule);
    return updated;
}

void IfScheduleProcess::initScheduleInfoList(const QList<ScheduleInfo*>& schedules) {
    for (ScheduleInfo* schedule : schedules) {
        setExecuteTime(schedule);
        setBackupDateTime(schedule);
    }
}

bool IfScheduleProcess::generateBackupInfo(ScheduleInfo* schedule) {
    if (!schedule->enable) {
        return false;
    }
    auto* task = new BackupInfo;
    task->uid = QUuid::createUuid();
    task->scheduleUid = schedule->uid;
    task->dvrUuid = schedule->dvrUuid;
    task->resume = schedule->resume;
    task->downloadPlayer = schedule->downloadPlayer;
    task->camera = schedule->camera;
    task->storagePath = schedule->storagePath;
    task->scheduleType = schedule->scheduleType;
    task->executeDay = schedule->executeDay;
    task->backupDay = schedule->backupDay;
    task->backupStatus = BACKUP_STATUS_NONE;
    // Needs the start date that has just come due, so the schedule must not be refreshed before
    // this.
    task->taskStartDateTime = triggerMoment(*schedule);
    initBackupInfo(task);
    const QString taskTime = task->taskStartDateTime.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    // The task is handed over here and not deleted by this class; its time was formatted
    // beforehand, so the log line need not touch it again.
    emit addBackupInfo(task);
    writeBackupLog(kBackupLogEngine, kBackupLogTrace, __LINE__, "IfScheduleProcess::generateBackupInfo",
                   "Generate Backup Info, uid:%s, task time:%s", qUtf8Printable(schedule->uid.toString()),
                   qUtf8Printable(taskTime));
    return true;
}

void IfScheduleProcess::initBackupInfo(BackupInfo* task) {
    uint32_t count = 0;
    for (int camera = 0; camera < BackupInfo::kMaxCameras; ++camera) {
        if ((task->camera >> camera) & 1u) {
            // Packs the set camera bits to the front of the list: mask 0b1010 gives entries 1 and
            // 3 and a count of 2.
            task->cameraList[count++] = camera;
        }
    }
    task->totalBackupSize = 0;
    task->completeBackupSize = 0;
    task->responseCode = 0;
    task->errorCode = 0;
    task->executeEndDateTime = QDateTime();
    task->backup = nullptr;
    if (task->scheduleType == ScheduleInfo::kPreviousDay) {
        task->backupDate = task->taskStartDateTime.date().addDays(-1);
        task->dayIndex = task->backupDate.dayOfWeek();
        backupSpanOn(task->backupDay, task->backupDate, &task->backupStartDateTime, &task->backupEndDateTime);
    }
    task->backupRequest.cameraCount = count;
    // Points into the task's own list, so the request must not outlive the task.
    task->backupRequest.cameras = task->cameraList.data();
    task->backupRequest.resumeDownload = 1;
}

void IfScheduleProcess::initBackupInfoList(const QList<BackupInfo*>& tasks) {
    for (BackupInfo* task : tasks) {
        initBackupInfo(task);
    }
}

bool IfScheduleProcess::processScheduleInfo(const QList<ScheduleInfo*>& schedules) {
    const QDateTime now = clock_();
    bool generated = false;
    for (ScheduleInfo* schedule : schedules) {
        const QDateTime trigger = triggerMoment(*schedule);
        if (!schedule->enable || !trigger.isValid() || trigger > now) {
            continue;
        }
        // The call stands before the || so that it still runs once an earlier schedule has set the
        // flag.
        generated = generateBackupInfo(schedule) || generated;
        // Moves on by one period only, so an overdue schedule catches up with one task per pass:
        // daily at 02:00, last due on the 1st, it takes four passes at 10:00 on the 4th.
        refreshScheduleInfo(schedule);
        emit updateScheduleInfoDateTime(schedule);
    }
    return generated;
}
