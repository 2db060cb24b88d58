// The schedule process on a clock the test sets: when a schedule triggers, which day and hours its task
// copies, and how the schedule moves on afterwards.
#include <gtest/gtest.h>

#include <QSignalSpy>

#include <memory>
#include <string>
#include <vector>

#include "HourSpan.h"
#include "IfScheduleProcess.h"
#include "SavetideFiles.h"
#include "ScopedDataFolder.h"

namespace {

using testsupport::ScopedDataFolder;

// One bit per hour of the day, bit 0 for midnight to 1:00 up to bit 23; masks are built by
// combining them with |.
constexpr uint32_t hour(int h) {
    return 1u << h;
}

// 5 March 2018 is a Monday.
const QDate kMonday(2018, 3, 5);

// Tests drive the process in steps: set now, let refreshScheduleInfo work out the execute time and
// first date, then move now and call processScheduleInfo, which changes the schedule in place and
// emits a task when one is due. The clock starts as an invalid QDateTime, so now must be set
// before the process is called.
class ScheduleProcess : public ::testing::Test {
protected:
    ScheduleProcess() {
        // Without a receiver object the lambda runs directly inside the emit, so tasks is filled
        // by the time the process call returns. The raw pointer passes to a unique_ptr here; a
        // second receiver that deletes it would free it twice.
        QObject::connect(&process, &IfScheduleProcess::addBackupInfo,
                         [this](BackupInfo* task) { tasks.emplace_back(task); });
    }

    // A new daily schedule of type 1 running in the given hours.
    static ScheduleInfo dailySchedule(uint32_t executeDay) {
        // taskTriggerDay is left at its default, which makes the schedule daily, and backupDay is
        // left for the test to fill. Camera mask 0x3 selects cameras 0 and 1.
        ScheduleInfo schedule;
        schedule.uid = QUuid::createUuid();
        schedule.enable = true;
        schedule.scheduleType = ScheduleInfo::kPreviousDay;
        schedule.executeDay = executeDay;
        schedule.camera = 0x3;
        return schedule;
    }

    ScopedDataFolder data;
    QDateTime now;
    IfScheduleProcess process{nullptr, [this] { return now; }};
    std::vector<std::unique_ptr<BackupInfo>> tasks;
};

// madeAt is the time on Monday at which the schedule is made. taskTriggerDay 0 means daily;
// otherwise it is a weekday counted from Monday as 1, so 3 is Wednesday.
struct NewSchedule {
    const char* name;
    QTime madeAt;
    uint32_t executeDay;
    int taskTriggerDay;
    QTime executeTime;
    QDate taskStartDate;
};

void PrintTo(const NewSchedule& value, std::ostream* out) {
    *out << value.name;
}

class ScheduleProcessNewSchedule : public ScheduleProcess,
                                   public ::testing::WithParamInterface<NewSchedule> {};

TEST_P(ScheduleProcessNewSchedule, GetsItsExecuteTimeAndFirstDate) {
    now = QDateTime(kMonday, GetParam().madeAt);
    ScheduleInfo schedule = dailySchedule(GetParam().executeDay);
    schedule.taskTriggerDay = GetParam().taskTriggerDay;

    EXPECT_TRUE(process.refreshScheduleInfo(&schedule));

    EXPECT_EQ(schedule.executeTime, GetParam().executeTime);
    EXPECT_EQ(schedule.taskStartDate, GetParam().taskStartDate);
}

// At 10:15, hours 2, 11 and 20 give 11:00 today, the first hour not yet over. Hour 2 alone has
// passed, so a daily schedule moves to Tuesday, and one for Mondays to the Monday seven days on.
// An empty mask leaves the time invalid and the date on the next day. The names become test names,
// so they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Schedules, ScheduleProcessNewSchedule,
    ::testing::Values(
        NewSchedule{"Hour23MadeAt2230", QTime(22, 30), hour(23), 0, QTime(23, 0), kMonday},
        // The hour has begun but not ended: still today, due at once.
        NewSchedule{"Hour23MadeAt2330", QTime(23, 30), hour(23), 0, QTime(23, 0), kMonday},
        NewSchedule{"Hour2MadeAt1015", QTime(10, 15), hour(2), 0, QTime(2, 0), kMonday.addDays(1)},
        NewSchedule{"FirstHourNotBeforeNow", QTime(10, 15), hour(2) | hour(11) | hour(20), 0, QTime(11, 0),
                    kMonday},
        NewSchedule{"WednesdaysFromAMonday", QTime(10, 15), hour(11), 3, QTime(11, 0), kMonday.addDays(2)},
        NewSchedule{"MondaysHourPassed", QTime(10, 15), hour(2), 1, QTime(2, 0), kMonday.addDays(7)},
        NewSchedule{"NoExecuteHour", QTime(10, 15), 0, 0, QTime(), kMonday.addDays(1)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ScheduleProcess, GeneratesTheTaskOnlyOnceItsMomentHasCome) {
    now = QDateTime(kMonday, QTime(22, 30));
    ScheduleInfo schedule = dailySchedule(hour(23));
    process.refreshScheduleInfo(&schedule);
    // Created after the refresh, so only a signal from generating the task is counted.
    QSignalSpy moved(&process, &IfScheduleProcess::updateScheduleInfoDateTime);

    // One second early: the comparison with the start moment must not round to the minute or hour.
    now = QDateTime(kMonday, QTime(22, 59, 59));
    EXPECT_FALSE(process.processScheduleInfo({&schedule}));
    EXPECT_TRUE(tasks.empty());

    now = QDateTime(kMonday, QTime(23, 0));
    EXPECT_TRUE(process.processScheduleInfo({&schedule}));

    ASSERT_EQ(tasks.size(), 1u);
    EXPECT_EQ(tasks[0]->taskStartDateTime, QDateTime(kMonday, QTime(23, 0)));
    EXPECT_EQ(tasks[0]->scheduleUid, schedule.uid);
    EXPECT_EQ(tasks[0]->backupStatus, BACKUP_STATUS_NONE);
    // The date moves on in the caller's own schedule, and the signal below carries that same
    // pointer, not a copy.
    EXPECT_EQ(schedule.taskStartDate, kMonday.addDays(1));
    ASSERT_EQ(moved.size(), 1);
    EXPECT_EQ(moved[0][0].value<ScheduleInfo*>(), &schedule);
    const std::string uid = schedule.uid.toString().toStdString();
    // The uid's text is wrapped in braces, which a regular expression could read as a repeat
    // count. The backslash ending the first piece escapes the opening brace; substr cuts off the
    // closing one, and the last piece puts it back escaped.
    EXPECT_EQ(
        savetidefiles::grepLines(
            R"(\| Trace \| MSG: Generate Backup Info, uid:\)" + uid.substr(0, uid.size() - 1) +
                R"(\}, task time:2018-03-05 23:00:00 \| FUNC: IfScheduleProcess::generateBackupInfo \|)",
            savetidefiles::logFamilyFiles(data, "Log"))
            .size(),
        1u);

    // The clock has not moved, but the schedule now starts on Tuesday, so a second tick in the
    // same moment makes no second task.
    EXPECT_FALSE(process.processScheduleInfo({&schedule}));
    EXPECT_EQ(tasks.size(), 1u);
}

TEST_F(ScheduleProcess, AWeeklyScheduleMovesOnByAWeekAfterItsTask) {
    now = QDateTime(kMonday, QTime(10, 15));
    ScheduleInfo schedule = dailySchedule(hour(11));
    schedule.taskTriggerDay = 3;
    process.refreshScheduleInfo(&schedule);

    // Made on Monday the 5th, the schedule first falls on Wednesday the 7th. After its task it
    // moves to the 14th, which is Monday plus nine days.
    now = QDateTime(kMonday.addDays(2), QTime(11, 0));
    EXPECT_TRUE(process.processScheduleInfo({&schedule}));

    EXPECT_EQ(tasks.size(), 1u);
    EXPECT_EQ(schedule.taskStartDate, kMonday.addDays(9));
}

TEST_F(ScheduleProcess, ADisabledScheduleGeneratesNothing) {
    now = QDateTime(kMonday, QTime(23, 0));
    ScheduleInfo schedule = dailySchedule(hour(23));
    // Refreshed while still enabled, so the schedule is due at this very moment and only the flag
    // cleared below can hold it back.
    process.refreshScheduleInfo(&schedule);
    schedule.enable = false;

    EXPECT_FALSE(process.processScheduleInfo({&schedule}));
    EXPECT_FALSE(process.generateBackupInfo(&schedule));
    EXPECT_TRUE(tasks.empty());
    // The date stays put: a disabled schedule does not use up its turn.
    EXPECT_EQ(schedule.taskStartDate, kMonday);
}

TEST_F(ScheduleProcess, ATaskOnMondayCopiesSundaysHours) {
    now = QDateTime(kMonday, QTime(1, 0));
    ScheduleInfo schedule = dailySchedule(hour(1));
    // Hours for Monday itself, there to show that they are not the ones copied. backupDay is
    // indexed by weekday, with Sunday as 7.
    schedule.backupDay[1] = hour(9);
    schedule.backupDay[7] = hour(2) | hour(3) | hour(5);
    process.refreshScheduleInfo(&schedule);
    // Hours 2, 3 and 5 give one span from 2:00 to 6:00: from the start of the first hour to the
    // end of the last, with the gap at 4 inside it.
    EXPECT_EQ(schedule.backupStartDateTime, QDateTime(kMonday.addDays(-1), QTime(2, 0)));
    EXPECT_EQ(schedule.backupEndDateTime, QDateTime(kMonday.addDays(-1), QTime(6, 0)));
    // Set by hand, so the task's date does not depend on what the refresh chose.
    schedule.taskStartDate = kMonday;

    ASSERT_TRUE(process.generateBackupInfo(&schedule));

    ASSERT_EQ(tasks.size(), 1u);
    const BackupInfo& task = *tasks[0];
    EXPECT_EQ(task.backupDate, QDate(2018, 3, 4));
    EXPECT_EQ(task.dayIndex, 7);
    EXPECT_EQ(task.backupStartDateTime, QDateTime(QDate(2018, 3, 4), QTime(2, 0)));
    EXPECT_EQ(task.backupEndDateTime, QDateTime(QDate(2018, 3, 4), QTime(6, 0)));
}

TEST_F(ScheduleProcess, OnlyTheFirst36CameraBitsReachTheCameraList) {
    BackupInfo task;
    task.camera = ~uint64_t(0);
    task.scheduleType = ScheduleInfo::kPreviousDay;
    task.taskStartDateTime = QDateTime(kMonday, QTime(1, 0));

    process.initBackupInfo(&task);

    ASSERT_EQ(task.backupRequest.cameraCount, 36u);
    // The request points into the task's own list and holds no copy, so the list must stay in
    // place for as long as the request is used.
    EXPECT_EQ(task.backupRequest.cameras, task.cameraList.data());
    EXPECT_EQ(task.backupRequest.resumeDownload, 1);
    for (int camera = 0; camera < 36; ++camera) {
        EXPECT_EQ(task.cameraList[camera], camera);
    }

    // Bit 35 is the last one taken and bit 36 the first one dropped. Of the four bits set only 2
    // and 35 remain, packed at the front in rising order. Using the same task again shows that the
    // count is rebuilt, from 36 down to 2.
    task.camera = (uint64_t(1) << 35) | (uint64_t(1) << 36) | (uint64_t(1) << 63) | 0x4;
    process.initBackupInfo(&task);
    ASSERT_EQ(task.backupRequest.cameraCount, 2u);
    EXPECT_EQ(task.cameraList[0], 2);
    EXPECT_EQ(task.cameraList[1], 35);
}

// from is the start of the first hour and to the end of the last, so to itself is no longer part
// of the span.
struct Span {
    const char* name;
    uint32_t mask;
    QDateTime from;
    QDateTime to;
};

void PrintTo(const Span& value, std::ostream* out) {
    *out << value.name;
}

class HourSpans : public ::testing::TestWithParam<Span> {};

TEST_P(HourSpans, RunFromTheFirstSetHourToTheEndOfTheLast) {
    // Both start out valid, so the empty mask passes only if onDate overwrites them with invalid
    // values.
    QDateTime from = QDateTime::currentDateTime();
    QDateTime to = from;

    HourSpan(GetParam().mask).onDate(kMonday, &from, &to);

    EXPECT_EQ(from, GetParam().from);
    EXPECT_EQ(to, GetParam().to);
}

// Hours 0 and 23 span the whole day and end at 0:00 on the next date. Bits 24 to 31 name no hour:
// with hour 22 set, the end stays at 23:00.
INSTANTIATE_TEST_SUITE_P(
    Masks, HourSpans,
    ::testing::Values(Span{"OneHour", hour(5), QDateTime(kMonday, QTime(5, 0)),
                           QDateTime(kMonday, QTime(6, 0))},
                      Span{"FirstAndLastHour", hour(0) | hour(23), QDateTime(kMonday, QTime(0, 0)),
                           QDateTime(kMonday.addDays(1), QTime(0, 0))},
                      Span{"HoursAboveTheDayIgnored", hour(22) | 0xFF000000u,
                           QDateTime(kMonday, QTime(22, 0)), QDateTime(kMonday, QTime(23, 0))},
                      Span{"Empty", 0, QDateTime(), QDateTime()}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
