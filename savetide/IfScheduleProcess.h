#pragma once

#include <QDateTime>
#include <QList>
#include <QObject>

#include <functional>

#include "BackupInfo.h"
#include "ScheduleInfo.h"

// Turns backup schedules into backup tasks when they fall due, and keeps the fields of schedules and tasks
// that are not stored: a schedule's execute time, trigger date and the span of hours its next task copies; a
// task's backup date, weekday index, camera list and request. A schedule of type 1 triggers on its date at
// its execute time and copies the chosen hours of the day before.
//
// It holds no data: the controller owns the schedules and tasks, calls it on its own thread, and takes
// every task that addBackupInfo hands it. The current date and time come from the clock it is given.
class IfScheduleProcess : public QObject {
    Q_OBJECT

public:
    using Clock = std::function<QDateTime()>;

    explicit IfScheduleProcess(QObject* parent = nullptr, Clock clock = &IfScheduleProcess::systemTime);

    // The tick's work: every enabled schedule whose trigger moment has come generates its task and moves
    // on. True when a task was generated.
    bool processScheduleInfo(const QList<ScheduleInfo*>& schedules);
    // A task for an enabled schedule, emitted with addBackupInfo; false for a disabled one.
    bool generateBackupInfo(ScheduleInfo* schedule);
    // After a schedule was added, changed or generated its task: execute time, trigger date, backup span.
    bool refreshScheduleInfo(ScheduleInfo* schedule);
    // At start-up: execute time and backup span of every schedule; the stored dates stay.
    void initScheduleInfoList(const QList<ScheduleInfo*>& schedules);
    // Fills the fields a task keeps in memory only.
    void initBackupInfo(BackupInfo* task);
    void initBackupInfoList(const QList<BackupInfo*>& tasks);

    // The first execution hour, on a schedule without a date the first not before the current hour (else the
    // first); invalid without one, or for another schedule type.
    void setExecuteTime(ScheduleInfo* schedule);
    // A dated schedule moves on by a day, or a week when it triggers weekly; an undated one gets today, or
    // this week's trigger weekday, moved on when its execute hour has passed.
    bool updateTaskStartDate(ScheduleInfo* schedule);
    // The span of the backup mask of the day before the trigger date.
    void setBackupDateTime(ScheduleInfo* schedule);

signals:
    void updateScheduleInfoDateTime(ScheduleInfo* schedule);
    // The receiver takes ownership of the task.
    void addBackupInfo(BackupInfo* task);

private:
    static QDateTime systemTime();
    // The schedule's date at its execute time (midnight without one); invalid without a date.
    static QDateTime triggerMoment(const ScheduleInfo& schedule);
    static void moveOn(ScheduleInfo* schedule);

    Clock clock_;
};
