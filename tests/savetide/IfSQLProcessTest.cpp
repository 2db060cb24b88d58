// The task database on a temporary data folder, read back by the program's own readers and by the sqlite3
// command line: the schema of a first start, what each record stores, texts that would break a statement
// written as text, and the checks of an existing file: a file of another version or a damaged one is set
// aside beside every file set aside before, and a file another program holds locked is read once it is free.
#include <gtest/gtest.h>

#include <QDate>
#include <QFile>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "BackupInfo.h"
#include "IfSQLProcess.h"
#include "SavetideFiles.h"
#include "ScopedDataFolder.h"

namespace {

using savetidefiles::fileBytes;
using savetidefiles::grepLines;
using savetidefiles::savetideFile;
using savetidefiles::sqliteRows;
using testsupport::ScopedDataFolder;
using Rows = std::vector<std::string>;

// Whole seconds, because the stored text has no smaller part: 2024-03-05 23:00:00.
const QDateTime kTaskTime(QDate(2024, 3, 5), QTime(23, 0));

// The readers fill a list with records that the caller must delete. Doing it in the destructor
// also covers a failed ASSERT, which leaves the test early. Hand over the address of items and
// don't copy the struct: two copies would delete the same records.
template <typename Record> struct OwnedList {
    ~OwnedList() { qDeleteAll(items); }
    QList<Record*> items;
};

// Every day has its own value in both lists, so a swapped column shows: day 3 holds 4 and 103.
// executeStartDateTime stays unset to test how a missing time is stored.
BackupInfo sampleTask() {
    BackupInfo task;
    task.uid = QUuid::createUuid();
    task.scheduleUid = QUuid::createUuid();
    task.dvrUuid = QUuid::createUuid();
    task.resume = true;
    task.downloadPlayer = false;
    // Bits 35 and 0 make 34359738369, which a column or conversion of 32 bits would cut down to 1.
    task.camera = (uint64_t(1) << 35) | 1;
    task.storagePath = QStringLiteral("/backup/one");
    task.scheduleType = 1;
    task.backupStatus = BACKUP_STATUS_WAITING;
    task.taskStartDateTime = kTaskTime;
    task.executeDay = 0xFFFFFF;
    for (uint32_t day = 0; day < 8; ++day) {
        task.backupDay[day] = day + 1;
        task.completeBackupDay[day] = 100 + day;
    }
    return task;
}

// The day masks reach up to bit 23, the highest of 24: executeDay is 8388608 and the last
// backupDay 16777215.
ScheduleInfo sampleSchedule() {
    ScheduleInfo schedule;
    schedule.uid = QUuid::createUuid();
    schedule.dvrUuid = QUuid::createUuid();
    schedule.enable = true;
    schedule.downloadPlayer = true;
    schedule.taskTriggerDay = 3;
    schedule.camera = 0x5;
    schedule.storagePath = QStringLiteral("/backup/two");
    schedule.executeDay = 1u << 23;
    schedule.backupDay = {0, 1, 2, 3, 4, 5, 6, 0xFFFFFF};
    // Adding a schedule does not store this date. It is set so that the NULL found afterwards
    // can't come from an empty field.
    schedule.taskStartDate = QDate(2030, 1, 1);
    return schedule;
}

// The start time is what the period search compares. The backed up hour lies on the day before it,
// so a mix-up of the two periods would show.
ReportInfo report(const QString& dvrName, const QDateTime& started) {
    ReportInfo report;
    report.uid = QUuid::createUuid();
    report.dvrName = dvrName;
    report.executeStartDateTime = started;
    report.executeEndDateTime = started.addSecs(60);
    report.backupStartDateTime = QDateTime(started.date().addDays(-1), QTime(1, 0));
    report.backupEndDateTime = QDateTime(started.date().addDays(-1), QTime(2, 0));
    report.totalBackupSize = 4000;
    report.completeBackupSize = 3000;
    report.storagePath = QStringLiteral("/backup/three");
    report.reportType = REPORT_TYPE_LOW_SAPCE;
    return report;
}

// EXPECT instead of ASSERT, so one run names each field that differs.
void expectSameStoredFields(const BackupInfo& read, const BackupInfo& written) {
    EXPECT_EQ(read.uid, written.uid);
    EXPECT_EQ(read.scheduleUid, written.scheduleUid);
    EXPECT_EQ(read.dvrUuid, written.dvrUuid);
    EXPECT_EQ(read.resume, written.resume);
    EXPECT_EQ(read.downloadPlayer, written.downloadPlayer);
    EXPECT_EQ(read.camera, written.camera);
    EXPECT_EQ(read.storagePath, written.storagePath);
    EXPECT_EQ(read.scheduleType, written.scheduleType);
    EXPECT_EQ(read.backupStatus, written.backupStatus);
    EXPECT_EQ(read.taskStartDateTime, written.taskStartDateTime);
    EXPECT_EQ(read.executeStartDateTime, written.executeStartDateTime);
    EXPECT_EQ(read.executeDay, written.executeDay);
    EXPECT_EQ(read.backupDay, written.backupDay);
    EXPECT_EQ(read.completeBackupDay, written.completeBackupDay);
}

// Tests make their own IfSQLProcess objects, since many have to prepare, damage or lock the file
// between two openings. The helpers look at the file and the log from outside, without the class
// under test.
class TaskDatabase : public ::testing::Test {
protected:
    std::string file(const std::string& name = "Savetide.db3") const { return savetideFile(data, name); }
    Rows rows(const std::string& sql, const std::string& name = "Savetide.db3") const {
        // The marker keeps a failed sqlite3 call apart from a query without rows, which would
        // otherwise both be an empty list.
        return sqliteRows(file(name), sql).value_or(Rows{"<sqlite3 failed>"});
    }
    // Gives the matching log lines, so a test can check by their number that a message was written
    // exactly once.
    Rows sqlLog(const std::string& pattern) const {
        return grepLines(pattern, savetidefiles::logFamilyFiles(data, "SQL"));
    }

    // GoogleTest builds a new fixture for each test, so no test sees the database of another.
    ScopedDataFolder data;
};

// The schema is compared by name and order, because existing files are opened again with the same
// tables. A changed column has to be changed here too.
TEST_F(TaskDatabase, FirstStartMakesTheSixTablesAndTheDefaultSetting) {
    IfSQLProcess database;
    ASSERT_TRUE(database.isOpen());

    EXPECT_EQ(rows("SELECT name FROM sqlite_master WHERE type='table' ORDER BY name"),
              (Rows{"backup", "failedToDelate", "report", "schedule", "setting", "storage"}));
    EXPECT_EQ(rows("SELECT recordingKeepDays, reportKeepDays, recycle, version FROM setting"),
              Rows{"7|30|1|1"});
    Rows backupColumns = {"uid",
                          "scheduleUid",
                          "dvrUuid",
                          "resume",
                          "downloadPlayer",
                          "camera",
                          "storagePath",
                          "scheduleType",
                          "backupStatus",
                          "taskStartDateTime",
                          "executeStartDateTime",
                          "executeDay"};
    // Eight columns for each stem follow the twelve fixed ones, backupDay0 to completeBackupDay7,
    // 28 in all.
    for (const char* stem : {"backupDay", "completeBackupDay"}) {
        for (int day = 0; day < 8; ++day) {
            backupColumns.push_back(stem + std::to_string(day));
        }
    }
    EXPECT_EQ(rows("SELECT name FROM pragma_table_info('backup')"), backupColumns);
    EXPECT_EQ(rows("SELECT count(*) FROM pragma_table_info('schedule')"), Rows{"19"});
    // 38 characters are the 36 of a UUID and its two braces, the form that QUuid::toString writes.
    EXPECT_EQ(rows("SELECT length(uid), substr(uid, 1, 1) FROM setting"), Rows{"38|{"});

    SettingInfo setting;
    ASSERT_TRUE(database.querySettingInfo(&setting));
    EXPECT_EQ(setting.recordingKeepDays, 7);
    EXPECT_EQ(setting.reportKeepDays, 30);
    EXPECT_TRUE(setting.recycle);
    EXPECT_EQ(setting.version, 1);
    // The space after the table name belongs to the pattern, and the count of 1 means that the
    // table was made once.
    EXPECT_EQ(sqlLog(R"(\| Trace \| MSG: -----DB query success:CREATE TABLE setting )").size(), 1u);
}

TEST_F(TaskDatabase, ATaskReadsBackAsItWasStored) {
    IfSQLProcess database;
    const BackupInfo task = sampleTask();
    ASSERT_TRUE(database.addBackupInfo(task));

    EXPECT_EQ(rows("SELECT backupDay3, completeBackupDay3 FROM backup"), Rows{"4|103"});
    // quote tells an empty text from NULL: the unset time is stored as '' and reads back below as
    // a null QDateTime.
    EXPECT_EQ(rows("SELECT quote(executeStartDateTime), taskStartDateTime, camera FROM backup"),
              Rows{"''|2024-03-05 23:00:00|34359738369"});
    EXPECT_EQ(rows("SELECT uid, resume, downloadPlayer, executeDay FROM backup"),
              Rows{task.uid.toString().toStdString() + "|1|0|16777215"});

    // The readers do not empty the list: a second read adds every task again.
    OwnedList<BackupInfo> tasks;
    ASSERT_TRUE(database.queryBackupInfo(&tasks.items));
    ASSERT_TRUE(database.queryBackupInfo(&tasks.items));
    ASSERT_EQ(tasks.items.size(), 2);
    for (const BackupInfo* read : tasks.items) {
        expectSameStoredFields(*read, task);
        EXPECT_TRUE(read->executeStartDateTime.isNull());
    }

    ASSERT_TRUE(database.deleteBackupInfo(task.uid));
    EXPECT_EQ(rows("SELECT count(*) FROM backup"), Rows{"0"});
}

// Three updates share one row, and each writes its own part of it. The test walks through them in
// turn and reads the row back to see what each one left alone.
TEST_F(TaskDatabase, AScheduleGetsItsDateOnlyFromTheDateUpdate) {
    IfSQLProcess database;
    ScheduleInfo schedule = sampleSchedule();
    ASSERT_TRUE(database.addScheduleInfo(schedule));
    EXPECT_EQ(rows("SELECT quote(taskStartDate), camera, executeDay, backupDay7 FROM schedule"),
              Rows{"NULL|5|8388608|16777215"});

    OwnedList<ScheduleInfo> before;
    ASSERT_TRUE(database.queryScheduleInfo(&before.items));
    ASSERT_EQ(before.items.size(), 1);
    // The NULL in the column becomes an invalid date, which marks a schedule without a next run
    // date.
    EXPECT_FALSE(before.items[0]->taskStartDate.isValid());
    EXPECT_EQ(before.items[0]->backupDay, schedule.backupDay);
    EXPECT_EQ(before.items[0]->taskTriggerDay, 3);

    schedule.taskStartDate = QDate(2024, 3, 5);
    ASSERT_TRUE(database.updateScheduleInfoDate(schedule));
    // The date is stored as eight digits without separators, unlike the times of a task.
    EXPECT_EQ(rows("SELECT quote(taskStartDate) FROM schedule"), Rows{"'20240305'"});

    // The whole update keeps the date; the storage update changes the path alone.
    schedule.camera = 0xF;
    schedule.backupDay[2] = 0x7;
    ASSERT_TRUE(database.updateScheduleInfo(schedule));
    schedule.storagePath = QStringLiteral("/backup/moved");
    schedule.enable = false;
    // The storage update writes enable together with the path: the whole update before it still
    // stored true, and false is read back below.
    ASSERT_TRUE(database.updateScheduleInfoStorage(schedule));

    OwnedList<ScheduleInfo> after;
    ASSERT_TRUE(database.queryScheduleInfo(&after.items));
    ASSERT_EQ(after.items.size(), 1);
    EXPECT_EQ(after.items[0]->taskStartDate, QDate(2024, 3, 5));
    EXPECT_EQ(after.items[0]->camera, 0xFu);
    EXPECT_EQ(after.items[0]->backupDay[2], 0x7u);
    EXPECT_EQ(after.items[0]->storagePath, QStringLiteral("/backup/moved"));
    EXPECT_FALSE(after.items[0]->enable);

    ASSERT_TRUE(database.deleteScheduleInfo(schedule.uid));
    EXPECT_EQ(rows("SELECT count(*) FROM schedule"), Rows{"0"});
}

// The next run date as a damaged or edited file may hold it: only the eight digits of a calendar date, as the
// program writes it, are a date.
struct StoredScheduleDate {
    const char* name;
    const char* text;
    QDate read;
};

// Shows the stored text in quotes, so a failing case can be told by what the column held.
void PrintTo(const StoredScheduleDate& stored, std::ostream* out) {
    *out << '"' << stored.text << '"';
}

class TaskDatabaseScheduleDate : public TaskDatabase, public ::testing::WithParamInterface<StoredScheduleDate> {};

TEST_P(TaskDatabaseScheduleDate, IsReadOnlyInTheFormTheProgramWrites) {
    {
        // The inner block closes the object before the sqlite3 command edits the file, and the
        // second object then opens it as a new start would.
        IfSQLProcess database;
        ASSERT_TRUE(database.addScheduleInfo(sampleSchedule()));
    }
    ASSERT_TRUE(sqliteRows(file(), std::string("UPDATE schedule SET taskStartDate = '") + GetParam().text + "'"));
    IfSQLProcess database;

    OwnedList<ScheduleInfo> schedules;
    ASSERT_TRUE(database.queryScheduleInfo(&schedules.items));

    ASSERT_EQ(schedules.items.size(), 1);
    // Two invalid dates compare equal, so the same check serves the texts that must be refused.
    EXPECT_EQ(schedules.items[0]->taskStartDate, GetParam().read);
}

// The two refused texts each break the form by one character: a sign in front makes nine, a
// missing digit leaves seven. Neither may be read as some other date that would move the next run.
INSTANTIATE_TEST_SUITE_P(
    Texts, TaskDatabaseScheduleDate,
    ::testing::Values(StoredScheduleDate{"Written", "20261217", QDate(2026, 12, 17)},
                      StoredScheduleDate{"NegativeYear", "-20261217", QDate()},
                      StoredScheduleDate{"CutShort", "2026121", QDate()}),
    [](const ::testing::TestParamInfo<StoredScheduleDate>& info) { return std::string(info.param.name); });

// Texts with quotes would end a statement written as text: the path comes from the operator, the name from
// the recorder.
TEST_F(TaskDatabase, TextsWithQuotesAreStoredAsTheyStand) {
    IfSQLProcess database;
    StorageInfo storage;
    storage.uid = QUuid::createUuid();
    // Both kinds of quote are in the path, since either could end a text inside a statement.
    storage.path = QString::fromStdString(data.path()) + QStringLiteral("/it's \"here\"");
    storage.recycle = true;
    // Put into a statement as text, this name would close the value and go on with a DROP TABLE.
    // The count in sqlite_master further down shows that the table is still there.
    const ReportInfo crafted = report(QStringLiteral("x'); DROP TABLE report;--"), kTaskTime);
    ASSERT_TRUE(database.addStorageInfo(storage));
    ASSERT_TRUE(database.addReportInfo(crafted));
    ASSERT_TRUE(database.addFailedToDeleteInfo(storage.path));

    OwnedList<StorageInfo> storages;
    OwnedList<ReportInfo> reports;
    // This reader replaces the list instead of adding to it, unlike the readers of records: the
    // entry must be gone after the query.
    QStringList failed = {QStringLiteral("stale")};
    ASSERT_TRUE(database.queryStorageInfo(&storages.items));
    ASSERT_TRUE(database.queryReportInfo(&reports.items));
    ASSERT_TRUE(database.queryFailedToDeleteInfo(&failed));
    ASSERT_EQ(storages.items.size(), 1);
    ASSERT_EQ(reports.items.size(), 1);
    EXPECT_EQ(storages.items[0]->path, storage.path);
    EXPECT_TRUE(storages.items[0]->recycle);
    EXPECT_EQ(reports.items[0]->dvrName, crafted.dvrName);
    EXPECT_EQ(reports.items[0]->reportType, REPORT_TYPE_LOW_SAPCE);
    EXPECT_EQ(reports.items[0]->backupEndDateTime, crafted.backupEndDateTime);
    EXPECT_EQ(failed, QStringList{storage.path});

    EXPECT_EQ(rows("SELECT path FROM storage"), Rows{storage.path.toStdString()});
    EXPECT_EQ(rows("SELECT dvrName FROM report"), Rows{crafted.dvrName.toStdString()});
    EXPECT_EQ(rows("SELECT count(*) FROM sqlite_master WHERE name='report'"), Rows{"1"});

    // The deletions must find the same quoted path, so the condition of a statement is tested as
    // well as its values.
    ASSERT_TRUE(database.deleteFailedToDeleteInfo(storage.path));
    ASSERT_TRUE(database.deleteStorageInfo(storage));
    EXPECT_EQ(rows("SELECT (SELECT count(*) FROM storage) + (SELECT count(*) FROM failedToDelate)"),
              Rows{"0"});
}

TEST_F(TaskDatabase, AFailedStatementIsLoggedUnderItsOperation) {
    IfSQLProcess database;
    StorageInfo storage;
    storage.path = QStringLiteral("/backup/twice");
    ASSERT_TRUE(database.addStorageInfo(storage));

    // The same record a second time breaks a UNIQUE rule of the table, an easy way to make a valid
    // statement fail.
    EXPECT_FALSE(database.addStorageInfo(storage));

    // One failure leaves two lines: this one, from the shared queryDatabase, gives the reason, and
    // the next one names the operation that wanted it.
    EXPECT_EQ(
        sqlLog(R"(\| Error \| MSG: -----DB query failed:.*UNIQUE.* \| FUNC: IfSQLProcess::queryDatabase \|)")
            .size(),
        1u);
    EXPECT_EQ(
        sqlLog(R"(\| Error \| MSG: Failed\. \| FUNC: IfSQLProcess::addStorageInfo \| LINE: [0-9]+$)").size(),
        1u);
}

TEST_F(TaskDatabase, OldReportsGoOnlyForPositiveKeepDays) {
    IfSQLProcess database;
    // deleteReportInfo takes no time and goes by the real clock, so the reports are dated from
    // now: one 10 days beyond the limit of 30, one well within it.
    const QDateTime now = QDateTime::currentDateTime();
    ASSERT_TRUE(database.addReportInfo(report(QStringLiteral("old"), now.addDays(-40))));
    ASSERT_TRUE(database.addReportInfo(report(QStringLiteral("new"), now.addDays(-1))));

    // Zero and negative days are refused with false. Zero does not mean that no report is kept.
    EXPECT_FALSE(database.deleteReportInfo(0));
    EXPECT_FALSE(database.deleteReportInfo(-5));
    EXPECT_EQ(rows("SELECT count(*) FROM report"), Rows{"2"});

    EXPECT_TRUE(database.deleteReportInfo(30));
    EXPECT_EQ(rows("SELECT dvrName FROM report"), Rows{"new"});
}

// One search and the names it must find, in order. A default QDateTime leaves that end of the
// period open, and the names are the days on which the reports started.
struct ReportSearch {
    const char* name;
    QDateTime start;
    QDateTime end;
    uint32_t limit;
    QStringList found;
};

void PrintTo(const ReportSearch& search, std::ostream* out) {
    *out << search.name;
}

class TaskDatabaseReportSearch : public TaskDatabase, public ::testing::WithParamInterface<ReportSearch> {};

// Three reports, started on 1, 2 and 3 March at noon.
TEST_P(TaskDatabaseReportSearch, ReturnsTheReportsOfThePeriodUpToTheLimit) {
    IfSQLProcess database;
    for (int day = 1; day <= 3; ++day) {
        ASSERT_TRUE(database.addReportInfo(
            report(QString::number(day), QDateTime(QDate(2024, 3, day), QTime(12, 0)))));
    }
    SearchReportCondition condition{GetParam().start, GetParam().end, GetParam().limit, -1};
    // The records are freed at the end of the test, also when the query fails.
    OwnedList<ReportInfo> reports;

    ASSERT_TRUE(database.queryReportInfo(&reports.items, &condition));

    QStringList names;
    for (const ReportInfo* each : reports.items) {
        names << each->dvrName;
    }
    EXPECT_EQ(names, GetParam().found);
    // resultCount is written by the query and counts what was returned, not what matched: EndAlone
    // has three matching reports, a limit of 2 and a count of 2.
    EXPECT_EQ(condition.resultCount, GetParam().found.size());
}

// EndAlone would find just the first report if its end counted. OneDay stops before the report of
// 3 March at noon, and a limit of 0 gives nothing instead of meaning no limit.
INSTANTIATE_TEST_SUITE_P(
    Conditions, TaskDatabaseReportSearch,
    ::testing::Values(
        // Without a valid start no date applies, but the limit does.
        ReportSearch{"EndAlone", {}, QDateTime(QDate(2024, 3, 1), QTime(13, 0)), 2, {"1", "2"}},
        ReportSearch{"StartAlone", QDateTime(QDate(2024, 3, 2), QTime(0, 0)), {}, 200, {"2", "3"}},
        ReportSearch{"OneDay",
                     QDateTime(QDate(2024, 3, 2), QTime(0, 0)),
                     QDateTime(QDate(2024, 3, 3), QTime(0, 0)),
                     200,
                     {"2"}},
        ReportSearch{"LimitZero", {}, {}, 0, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// What makes a file outdated: it is set aside with its rows beside the copies set aside before, and a fresh
// one is made.
class TaskDatabaseOutdated : public TaskDatabase, public ::testing::WithParamInterface<const char*> {};

// The object must be closed before the file is changed, and the change must be done before the
// second object opens it, because the version is checked on opening.
TEST_P(TaskDatabaseOutdated, MovesTheFileAsideAndStartsAFreshOne) {
    {
        IfSQLProcess database;
        ASSERT_TRUE(database.addScheduleInfo(sampleSchedule()));
    }
    ASSERT_TRUE(sqliteRows(file(), GetParam()));
    // This takes the first free name, so the outdated file has to move on to Savetide.db3.old.1.
    ASSERT_TRUE(sqliteRows(file("Savetide.db3.old"), "CREATE TABLE older (x INTEGER);"));

    IfSQLProcess database;

    EXPECT_TRUE(database.isOpen());
    EXPECT_EQ(rows("SELECT recordingKeepDays, reportKeepDays, recycle, version FROM setting"),
              Rows{"7|30|1|1"});
    EXPECT_EQ(rows("SELECT count(*) FROM schedule"), Rows{"0"});
    // The schedule is found in the copy and not in the fresh file: the rows are kept, but not
    // carried over.
    EXPECT_EQ(rows("SELECT count(*) FROM schedule", "Savetide.db3.old.1"), Rows{"1"});
    EXPECT_EQ(rows("SELECT count(*) FROM sqlite_master WHERE name='older'", "Savetide.db3.old"), Rows{"1"});
    EXPECT_EQ(sqlLog(R"(\| Trace \| MSG: -----DB version changed:1 \|)").size(), 1u);
}

// Another version, a missing row and a missing table are treated alike: without a setting row that
// holds the expected version, the file counts as outdated.
INSTANTIATE_TEST_SUITE_P(Files, TaskDatabaseOutdated,
                         ::testing::Values("UPDATE setting SET version=2", "DELETE FROM setting",
                                           "DROP TABLE setting"));

TEST_F(TaskDatabase, EveryConversionKeepsTheFilesOfTheEarlierOnes) {
    { IfSQLProcess database; }
    // A folder that takes the next name is passed over, never removed.
    std::filesystem::create_directories(file("Savetide.db3.old.1") + "/inside");
    // Version 2 goes to .old. Version 3 finds .old taken and the folder on .old.1, so it goes to
    // .old.2, and version 4 to .old.3. The object closes at the end of each pass, before sqlite3
    // writes the next version.
    for (int version = 2; version <= 4; ++version) {
        ASSERT_TRUE(sqliteRows(file(), "UPDATE setting SET version=" + std::to_string(version)));
        IfSQLProcess database;
        ASSERT_TRUE(database.isOpen());
    }

    EXPECT_EQ(rows("SELECT version FROM setting", "Savetide.db3.old"), Rows{"2"});
    EXPECT_TRUE(std::filesystem::is_directory(file("Savetide.db3.old.1") + "/inside"));
    EXPECT_EQ(rows("SELECT version FROM setting", "Savetide.db3.old.2"), Rows{"3"});
    EXPECT_EQ(rows("SELECT version FROM setting", "Savetide.db3.old.3"), Rows{"4"});
    EXPECT_EQ(rows("SELECT version FROM setting"), Rows{"1"});
}

TEST_F(TaskDatabase, WithoutItsFolderTheObjectIsClosed) {
    std::filesystem::create_directories(data.dataFile(""));
    // A plain file under the folder's name keeps the folder from being made, whatever rights the
    // user running the test has.
    std::ofstream(data.dataFile("Savetide")) << "a file where the folder belongs";

    IfSQLProcess database;

    EXPECT_EQ(database.state(), IfSQLProcess::FileState::Closed);
    EXPECT_FALSE(database.fault().isEmpty());
    SettingInfo setting;
    // The object can still be used when closed: a query returns false instead of failing on a
    // missing connection.
    EXPECT_FALSE(database.querySettingInfo(&setting));
}

// Another process holds the file with BEGIN EXCLUSIVE while the object opens it, and lets go afterwards: the
// object neither waits for it nor reads it meanwhile, and reads it once it is tried again.
TEST_F(TaskDatabase, AFileBusyAtTheStartIsKeptAndReadOnceFree) {
    // The stored row is the proof at the end that the busy file was kept and read, and not
    // replaced by an empty one.
    StorageInfo storage;
    storage.path = QStringLiteral("/backup/kept");
    {
        IfSQLProcess database;
        ASSERT_TRUE(database.addStorageInfo(storage));
    }
    savetidefiles::DatabaseLockHolder holder(file());
    // Without the lock really held, the rest would pass or fail for the wrong reason.
    ASSERT_TRUE(holder.holding());

    IfSQLProcess database;
    EXPECT_EQ(database.state(), IfSQLProcess::FileState::Busy);
    OwnedList<StorageInfo> storages;
    EXPECT_FALSE(database.queryStorageInfo(&storages.items));
    // A retry while the lock is held changes nothing and can be repeated; the one after letGo
    // opens the file.
    EXPECT_FALSE(database.retryBusy());
    ASSERT_TRUE(holder.letGo());

    EXPECT_TRUE(database.retryBusy());
    EXPECT_TRUE(database.isOpen());
    // Busy must not be taken for outdated or damaged, since either would move a good file away
    // under the program that holds it.
    EXPECT_FALSE(std::filesystem::exists(file("Savetide.db3.old")));
    EXPECT_FALSE(std::filesystem::exists(file("Savetide.db3.damaged")));
    ASSERT_TRUE(database.queryStorageInfo(&storages.items));
    ASSERT_EQ(storages.items.size(), 1);
    EXPECT_EQ(storages.items[0]->path, storage.path);
    // Opening and the first retry both met the lock, yet the warning stands in the log once.
    EXPECT_EQ(sqlLog(R"(\| Warning \| MSG: -----DB busy, tried again later:)").size(), 1u);
}

// Files that are no task database the program can read, as a damaged disk or another program leaves them:
// each is kept aside as it was, reported, and a fresh database takes its place.
struct DamagedDatabaseCase {
    const char* name;
    // Damages the file of a database that holds a few hundred reports.
    void (*damage)(const std::string& path);
};

// Without this GoogleTest would print the raw bytes of the struct, a pointer and a function
// address.
void PrintTo(const DamagedDatabaseCase& damagedCase, std::ostream* out) {
    *out << damagedCase.name;
}

void writeBytes(const std::string& path, const std::string& bytes) {
    // remove_all also clears a folder under this name and does not mind if nothing is there.
    std::filesystem::remove_all(path);
    std::ofstream(path, std::ios::binary) << bytes;
}

// An xorshift generator with a fixed start, so the noise is the same in each run and a failure can
// be repeated. The start must not be zero: the shifts and XORs would then give zeros for ever.
std::string pseudoRandomBytes(size_t size) {
    std::string bytes(size, '\0');
    uint32_t state = 2463534242u;
    for (char& byte : bytes) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        byte = char(state);
    }
    return bytes;
}

class DamagedTaskDatabase : public TaskDatabase, public ::testing::WithParamInterface<DamagedDatabaseCase> {};

TEST_P(DamagedTaskDatabase, IsKeptAsideAndAFreshOneMade) {
    { IfSQLProcess database; }
    // 300 names of 100 digits take at least 30000 bytes, so the file is well above the 12288 that
    // CutToItsFirstPages leaves, and each cut loses real content.
    ASSERT_TRUE(sqliteRows(file(),
                           "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300) "
                           "INSERT INTO report (uid, dvrName) SELECT 'r' || i, printf('%0100d', i) FROM n;"));
    GetParam().damage(file());
    // A folder has no useful file size, so it is recognised first and later told by its inner
    // folder.
    const bool folder = std::filesystem::is_directory(file());
    const uintmax_t size = folder ? 0 : std::filesystem::file_size(file());
    // The large file is all zeros: its size tells it.
    const bool compareBytes = !folder && size < 1024 * 1024;
    // The bytes must be read before the object opens the file, because opening moves it away.
    const std::string damaged = compareBytes ? fileBytes(file()) : std::string();

    IfSQLProcess database;

    ASSERT_TRUE(database.isOpen()) << database.fault().toStdString();
    EXPECT_EQ(database.keptAsidePath().toStdString(), file("Savetide.db3.damaged"));
    // The object is open and still has a fault text: it reports what happened to the old file, not
    // the state of the new one.
    EXPECT_FALSE(database.fault().isEmpty());
    if (folder) {
        EXPECT_TRUE(std::filesystem::exists(file("Savetide.db3.damaged") + "/inside"));
    } else if (compareBytes) {
        EXPECT_EQ(fileBytes(file("Savetide.db3.damaged")), damaged);
    } else {
        EXPECT_EQ(std::filesystem::file_size(file("Savetide.db3.damaged")), size);
    }
    EXPECT_EQ(rows("SELECT recordingKeepDays, reportKeepDays, recycle, version FROM setting"),
              Rows{"7|30|1|1"});
    // No report is rescued from the damaged file, not even from pages that could still be read.
    EXPECT_EQ(rows("SELECT count(*) FROM report"), Rows{"0"});
    EXPECT_EQ(
        sqlLog(R"(\| Error \| MSG: -----DB damaged \(.+\), kept as .*Savetide\.db3\.damaged \|)").size(), 1u);
}

// The cases range from a file that is plainly no database to one whose header is intact, so a
// check of the first bytes alone would not pass them.
INSTANTIATE_TEST_SUITE_P(
    Files, DamagedTaskDatabase,
    ::testing::Values(
        DamagedDatabaseCase{"CutInHalf",
                            [](const std::string& path) {
                                std::filesystem::resize_file(path, std::filesystem::file_size(path) / 2);
                            }},
        DamagedDatabaseCase{"CutToItsFirstPages",
                            [](const std::string& path) { std::filesystem::resize_file(path, 3 * 4096); }},
        DamagedDatabaseCase{"RandomBytes",
                            [](const std::string& path) { writeBytes(path, pseudoRandomBytes(64 * 1024)); }},
        DamagedDatabaseCase{"HundredMegabytesOfZeros",
                            [](const std::string& path) {
                                writeBytes(path, std::string());
                                // Growing an empty file fills it with zeros without holding 100 MB
                                // in memory. It is above the 1 MiB limit of the byte comparison,
                                // so the test compares its size.
                                std::filesystem::resize_file(path, 100u * 1024 * 1024);
                            }},
        DamagedDatabaseCase{"RandomPagesBehindItsHeader",
                            [](const std::string& path) {
                                std::string bytes = fileBytes(path);
                                // The first 100 bytes are SQLite's file header. They stay, so the
                                // file still presents itself as a database and the damage shows
                                // only in the pages behind them.
                                const std::string noise = pseudoRandomBytes(bytes.size() - 100);
                                bytes.replace(100, noise.size(), noise);
                                writeBytes(path, bytes);
                            }},
        DamagedDatabaseCase{"AFolder",
                            [](const std::string& path) {
                                // The file has to go before a folder can take its name. The inner
                                // folder makes it one that a plain remove can't delete, and shows
                                // later that the content moved along.
                                std::filesystem::remove(path);
                                std::filesystem::create_directories(path + "/inside");
                            }}),
    [](const ::testing::TestParamInfo<DamagedDatabaseCase>& info) { return std::string(info.param.name); });

// The record must come from a query first: its uid picks the row to change, and the fresh database
// made that uid itself. The version is still 1 afterwards, so the next start will not take the
// file for an outdated one.
TEST_F(TaskDatabase, TheSettingRowIsUpdatedByItsUid) {
    IfSQLProcess database;
    SettingInfo setting;
    ASSERT_TRUE(database.querySettingInfo(&setting));
    setting.recordingKeepDays = 3;
    setting.reportKeepDays = 9;
    setting.recycle = false;

    ASSERT_TRUE(database.updateSettingInfo(setting));

    EXPECT_EQ(rows("SELECT recordingKeepDays, reportKeepDays, recycle, version FROM setting"),
              Rows{"3|9|0|1"});
}

} // namespace
