#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <QUuid>

#include <cstdint>

#include "DayMasks.h"

// A backup schedule (table schedule). executeTime and the backup span are not stored: the schedule process
// computes them.
struct ScheduleInfo {
    // The one kind of schedule the engine runs: back up the recordings of the day before the trigger date.
    static constexpr int kPreviousDay = 1;

    QUuid uid;
    QUuid dvrUuid;
    bool enable = false;
    // An interrupted task is rescheduled instead of reported.
    bool resume = false;
    bool downloadPlayer = false;
    // 0 every day; 1 to 7 once a week on that weekday.
    int taskTriggerDay = 0;
    // The date of the next task; invalid until first computed.
    QDate taskStartDate;
    // Bit k for camera k + 1, 36 cameras at most.
    uint64_t camera = 0;
    QString storagePath;
    int scheduleType = kPreviousDay;
    // The hours in which a task may run.
    uint32_t executeDay = 0;
    // Per weekday of the recorded day, the recorded hours to back up.
    DayMasks backupDay = {};
    // The hour at which the next task starts; null when none.
    QTime executeTime;
    QDateTime backupStartDateTime;
    QDateTime backupEndDateTime;
};
