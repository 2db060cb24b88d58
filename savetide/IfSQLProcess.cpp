/*
 * Keeps the program's settings, tasks, schedules, storages, reports and failed deletions in one
 * SQLite file. The constructor opens or makes the file, and readContent judges an existing one: it
 * is used, tried again later through retryBusy, or moved aside and replaced by a new one.
 * Afterwards statements pass through runStatement to queryDatabase, which refuses them unless the
 * database is open; reads go through readRows, which hands over one row at a time. These
 * statements share the single query_, so the rows of one must be consumed before the next is run.
 * fault_ holds the reason in words when something went wrong with the file.
 */
#include "IfSQLProcess.h"

#include <QDate>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

#include "BackupLog.h"
#include "SavetideFolder.h"
#include "SavetideMetaTypes.h"
#include "TaskDatabaseRows.h"
#include "TaskDatabaseSchema.h"
#include "core/AsideFileName.h"

using namespace taskdatabaserows;
using taskdatabaseschema::forEachDay;

namespace {

// open() names no connection and so gets Qt's default one; close() needs the same name to remove
// it.
const QString kDefaultConnection = QLatin1String(QSqlDatabase::defaultConnection);
// How long a statement waits for another program's lock: a moment while the file is checked, then as long as
// SQLite's default.
constexpr int kBusyProbeMs = 250;
constexpr int kBusyStatementMs = 5000;
// SQLite's primary result codes SQLITE_BUSY and SQLITE_LOCKED. They tell a file that is merely
// locked from a damaged one.
constexpr int kSqliteBusy = 5;
constexpr int kSqliteLocked = 6;

// The first row of a new setting table. It carries the current schema version, by which
// readContent recognises the file at the next start, and a fresh uid, by which updateSettingInfo
// finds the row.
SettingInfo defaultSetting() {
    SettingInfo setting;
    setting.uid = QUuid::createUuid();
    setting.recordingKeepDays = 7;
    setting.reportKeepDays = 30;
    setting.recycle = true;
    setting.version = SettingInfo::kSchemaVersion;
    return setting;
}

// A row reader that appends a new record per row to the list; the list's owner owns the records.
template <typename Record> auto appendEachRow(QList<Record*>* list, void (*read)(const QSqlQuery&, Record*)) {
    // The list pointer and the read function are captured by value, so the reader may outlive this
    // call, but the list must still exist while rows are read.
    return [list, read](const QSqlQuery& row) {
        auto* record = new Record;
        read(row, record);
        list->append(record);
    };
}

} // namespace

// Construction does not fail outright: when the folder or the file cannot be had, the object stays
// closed, fault_ says why, and later statements return false.
IfSQLProcess::IfSQLProcess(QObject* parent) : QObject(parent), path_(databasePath()) {
    registerSavetideMetaTypes();
    if (!QDir().mkpath(savetideFolder())) {
        fault_ = QStringLiteral("its folder cannot be made");
        writeBackupLog(kBackupLogSql, kBackupLogError, __LINE__, "IfSQLProcess::IfSQLProcess",
                       "-----DB folder not made, closed:%s", qUtf8Printable(savetideFolder()));
        return;
    }
    openFile();
}

IfSQLProcess::~IfSQLProcess() {
    close();
}

QString IfSQLProcess::databasePath() {
    return savetideFolder() + QStringLiteral("Savetide.db3");
}

// Makes the file when the path is free, and otherwise examines what is there before using it.
// Something that is no plain file, such as a folder of that name, is moved aside like a damaged
// database.
void IfSQLProcess::openFile() {
    if (!pathTaken(path_)) {
        if (QString error; !makeNew(&error)) {
            fault_ = QStringLiteral("it cannot be made (%1)").arg(error);
        }
        return;
    }
    if (!QFileInfo(path_).isFile()) {
        replaceDamaged(QStringLiteral("it is not a file"));
        return;
    }
    if (!open()) {
        // The error text is built before replaceDamaged runs, because that begins with close(),
        // which drops the connection holding the error.
        replaceDamaged(QStringLiteral("it cannot be opened (%1)").arg(database_.lastError().text()));
        return;
    }
    settle(readContent());
}

// Opens the connection and prepares query_, but leaves state_ alone: the callers set it once they
// know whether the content can be used.
bool IfSQLProcess::open() {
    database_ = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"));
    database_.setDatabaseName(path_);
    // A file that another program holds is found out at once and tried again later, so nothing waits on it.
    database_.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(kBusyProbeMs));
    if (!database_.open()) {
        qDebug() << "DB open failed:" << database_.lastError();
        return false;
    }
    // Forward only suits readRows, which walks the rows once, and spares Qt from caching them.
    query_ = std::make_unique<QSqlQuery>(database_);
    query_->setForwardOnly(true);
    return true;
}

// The order matters. Qt wants no query or database object left on a connection when it is removed,
// so query_ goes first, then database_ is blanked, then the name is removed. Calling it again is
// harmless, because database_ is no longer valid.
void IfSQLProcess::close() {
    query_.reset();
    if (database_.isValid()) {
        database_.close();
        database_ = QSqlDatabase();
        QSqlDatabase::removeDatabase(kDefaultConnection);
    }
    state_ = FileState::Closed;
}

bool IfSQLProcess::makeNew(QString* error) {
    if (!open()) {
        *error = database_.lastError().text();
        // The error text has been copied by now; after close() it could no longer be read.
        close();
        return false;
    }
    // Must come before createTables, since queryDatabase turns statements away while the state is
    // not open.
    state_ = FileState::Open;
    createTables();
    return true;
}

// The default row goes in directly after its table is made. A setting table without rows counts as
// outdated in readContent, so without this row the file would be set aside at the next start.
void IfSQLProcess::createTables() {
    runStatement("IfSQLProcess::createSettingTable", taskdatabaseschema::settingTable(), {}, true);
    addSettingInfo(defaultSetting());
    runStatement("IfSQLProcess::createBackupTable", taskdatabaseschema::backupTable(), {}, false);
    runStatement("IfSQLProcess::createScheduleTable", taskdatabaseschema::scheduleTable(), {}, false);
    runStatement("IfSQLProcess::createStorageTable", taskdatabaseschema::storageTable(), {}, false);
    runStatement("IfSQLProcess::createReportTable", taskdatabaseschema::reportTable(), {}, false);
    runStatement("IfSQLProcess::createFailedToDelateTable", taskdatabaseschema::failedToDelateTable(), {},
                 false);
}

// Does something only in the Busy state, where the connection was kept open, so the check can
// simply be run again on it. Returns whether the database can be used now.
bool IfSQLProcess::retryBusy() {
    if (state_ == FileState::Busy) {
        settle(readContent());
    }
    return isOpen();
}

// Turns the verdict on the content into a state. Busy keeps the connection for a later try, while
// Outdated and Damaged close it and put a new file in place where that is possible.
void IfSQLProcess::settle(Content content) {
    switch (content) {
    case Content::Current: {
        QStringList ignored;
        QString failure;
        // The connection was opened with the short wait of 250 ms meant for the check; from here
        // on a statement may wait up to 5000 ms for another program's lock.
        probe(QStringLiteral("PRAGMA busy_timeout = %1;").arg(kBusyStatementMs), &ignored, &failure);
        state_ = FileState::Open;
        fault_.clear();
        break;
    }
    case Content::Busy:
        // Logged on entering the state only, so repeated tries on a file that stays locked do not
        // fill the log.
        if (state_ != FileState::Busy) {
            writeBackupLog(kBackupLogSql, kBackupLogWarning, __LINE__, "IfSQLProcess::settle",
                           "-----DB busy, tried again later:%s", qUtf8Printable(path_));
        }
        state_ = FileState::Busy;
        fault_ = QStringLiteral("another program holds it locked");
        break;
    case Content::Outdated:
        convertDBVersion();
        break;
    case Content::Damaged:
        replaceDamaged(fault_);
        break;
    }
}

// A file of another version is set aside and replaced, once.
void IfSQLProcess::convertDBVersion() {
    // No rows are carried over: the new file starts with the default setting and empty tables, and
    // the old data remains in the file set aside. If the move fails, the old file is left where it
    // is and the database stays closed.
    writeBackupLog(kBackupLogSql, kBackupLogTrace, __LINE__, "IfSQLProcess::convertDBVersion",
                   "-----DB version changed:%d", SettingInfo::kSchemaVersion);
    // The connection must be closed before the rename: Windows refuses to rename a file held open,
    // and elsewhere the connection would go on using the moved file.
    close();
    if (moveFileAside(QStringLiteral(".old")).isEmpty()) {
        fault_ = QStringLiteral("it is of another version and cannot be moved aside");
        writeBackupLog(kBackupLogSql, kBackupLogError, __LINE__, "IfSQLProcess::convertDBVersion",
                       "-----DB file not moved aside, closed:%s", qUtf8Printable(path_));
        return;
    }
    // A text from an earlier Busy verdict may still stand here, and it no longer applies.
    fault_.clear();
    if (QString error; !makeNew(&error)) {
        fault_ = QStringLiteral("no new one can be made (%1)").arg(error);
    }
}

// The damaged file is kept for a repair by hand, and the program goes on with a new one.
void IfSQLProcess::replaceDamaged(const QString& fault) {
    close();
    // The fault stays set even when a new file is made, unlike in convertDBVersion. Together with
    // keptAside_ it records that the earlier data was put away and why.
    fault_ = fault;
    keptAside_ = moveFileAside(QStringLiteral(".damaged"));
    if (keptAside_.isEmpty()) {
        fault_ = QStringLiteral("%1, and it cannot be moved aside").arg(fault);
        writeBackupLog(kBackupLogSql, kBackupLogError, __LINE__, "IfSQLProcess::replaceDamaged",
                       "-----DB damaged (%s), not moved aside, closed:%s", qUtf8Printable(fault),
                       qUtf8Printable(path_));
        return;
    }
    writeBackupLog(kBackupLogSql, kBackupLogError, __LINE__, "IfSQLProcess::replaceDamaged",
                   "-----DB damaged (%s), kept as %s", qUtf8Printable(fault), qUtf8Printable(keptAside_));
    if (QString error; !makeNew(&error)) {
        fault_ = QStringLiteral("%1; no new one can be made (%2)").arg(fault, error);
    }
}

// Judges the open file in steps: can it be read and is it sound, does it have a setting table, and
// does that table carry the current version. fault_ is filled in for Damaged only; settle passes
// it on to replaceDamaged.
IfSQLProcess::Content IfSQLProcess::readContent() {
    QStringList values;
    QString failure;
    const int code = probe(QStringLiteral("PRAGMA quick_check;"), &values, &failure);
    // Asked before any other failure, because a sound file that another program holds would
    // otherwise be taken for damaged and moved aside.
    if (code == kSqliteBusy || code == kSqliteLocked) {
        return Content::Busy;
    }
    if (code != 0) {
        fault_ = QStringLiteral("it cannot be read (%1)").arg(failure);
        return Content::Damaged;
    }
    // A sound file answers with the single row "ok"; otherwise the rows describe the problems, and
    // the first of them goes into the fault.
    if (values != QStringList{QStringLiteral("ok")}) {
        fault_ = QStringLiteral("it fails SQLite's check (%1)").arg(values.value(0));
        return Content::Damaged;
    }
    if (probe(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'setting';"),
              &values, &failure) != 0) {
        fault_ = QStringLiteral("it cannot be read (%1)").arg(failure);
        return Content::Damaged;
    }
    // The file is sound but has no setting table, so it is treated as another version rather than
    // as damage.
    if (values.value(0).toInt() == 0) {
        return Content::Outdated;
    }
    // A setting table without a readable version, or without rows, is of no version this program reads.
    if (probe(QStringLiteral("SELECT version FROM setting;"), &values, &failure) != 0 || values.isEmpty()) {
        return Content::Outdated;
    }
    // With several rows the last one decides, and a version that is not a number reads as 0.
    return values.last().toInt() == SettingInfo::kSchemaVersion ? Content::Current : Content::Outdated;
}

// Runs a statement on a query of its own, so it neither needs nor disturbs query_, and it works
// before the state is Open. It collects the first column of each row and returns 0 on success, or
// else the SQLite code. The list is emptied first, so callers can reuse it.
int IfSQLProcess::probe(const QString& sql, QStringList* values, QString* failure) {
    values->clear();
    QSqlQuery query(database_);
    query.setForwardOnly(true);
    // The mask reduces an extended code to its base: 261 & 0xff is 5, which readContent then
    // recognises as busy.
    if (!query.exec(sql)) {
        *failure = query.lastError().text();
        // The primary SQLite result code, without its extended part.
        return query.lastError().nativeErrorCode().toInt() & 0xff;
    }
    while (query.next()) {
        values->append(query.value(0).toString());
    }
    return 0;
}

// Returns the new name, or an empty string when the rename failed; callers test for the empty
// string.
QString IfSQLProcess::moveFileAside(const QString& suffix) {
    const QString aside = freeAsideName(path_, suffix);
    return QDir().rename(path_, aside) ? aside : QString();
}

// Values are bound by position, so their order and number must match the question marks in the
// statement. Preparing a statement discards the result of the one before it, since query_ is
// shared.
bool IfSQLProcess::queryDatabase(const QString& sql, const QVariantList& values, bool logSuccess) {
    // Also guards query_ itself, which is null after close().
    if (!isOpen()) {
        qDebug() << "-----DB not open, statement not run.";
        return false;
    }
    bool ran = query_->prepare(sql);
    if (ran) {
        for (const QVariant& value : values) {
            query_->addBindValue(value);
        }
        ran = query_->exec();
    }
    if (ran) {
        if (logSuccess) {
            writeBackupLog(kBackupLogSql, kBackupLogTrace, __LINE__, "IfSQLProcess::queryDatabase",
                           "-----DB query success:%s", sql.toUtf8().constData());
        }
        return true;
    }
    qDebug() << "-----DB query failed:" << sql << "-----:" << query_->lastError();
    writeBackupLog(kBackupLogSql, kBackupLogError, __LINE__, "IfSQLProcess::queryDatabase",
                   "-----DB query failed:%s", query_->lastError().text().toUtf8().constData());
    return false;
}

// Adds a second log entry under the calling method's name and the given line, because
// queryDatabase logs failures under its own name and not its caller's.
bool IfSQLProcess::runStatement(const char* function, const QString& sql, const QVariantList& values,
                                bool logSuccess, int line) {
    if (queryDatabase(sql, values, logSuccess)) {
        return true;
    }
    writeBackupLog(kBackupLogSql, kBackupLogError, line, function, "Failed.");
    return false;
}

// Passes each row to the reader while the statement is still active, so a reader must not run
// another statement through this class. No rows at all still counts as success; false means that
// the statement failed and the reader was never called.
template <typename Reader>
bool IfSQLProcess::readRows(const char* function, const QString& sql, const QVariantList& values,
                            Reader reader, int line) {
    if (!runStatement(function, sql, values, false, line)) {
        return false;
    }
    while (query_->next()) {
        reader(*query_);
    }
    // Ends the statement, so that no read stays open on the file until query_ is used again.
    query_->finish();
    return true;
}

// Rows are read into the same object one after another, so the last one stands, in line with
// readContent, which judges the last version. Without rows the setting is left as it was.
bool IfSQLProcess::querySettingInfo(SettingInfo* setting) {
    return readRows("IfSQLProcess::querySettingInfo", QStringLiteral("SELECT * FROM setting;"), {},
                    [&](const QSqlQuery& row) { readSetting(row, setting); });
}

bool IfSQLProcess::addSettingInfo(const SettingInfo& setting) {
    return runStatement(
        "IfSQLProcess::addSettingInfo",
        QStringLiteral("INSERT INTO setting (uid, recordingKeepDays, reportKeepDays, recycle, version) "
                       "VALUES (?, ?, ?, ?, ?);"),
        settingValues(setting), true);
}

// Leaves the version alone. As with the other updates and deletions here, true means that the
// statement ran, not that a row had this uid.
bool IfSQLProcess::updateSettingInfo(const SettingInfo& setting) {
    return runStatement(
        "IfSQLProcess::updateSettingInfo",
        QStringLiteral(
            "UPDATE setting SET recordingKeepDays = ?, reportKeepDays = ?, recycle = ? WHERE uid = ?;"),
        {setting.recordingKeepDays, setting.reportKeepDays, boolValue(setting.recycle),
         uidValue(setting.uid)},
        true);
}

// Twelve fixed columns are followed by two for each day. The question marks are repeated to match:
// if DayMasks holds seven days, there are 12 + 14 = 26. backupValues must deliver its values in
// exactly this column order.
bool IfSQLProcess::addBackupInfo(const BackupInfo& task) {
    const QString sql =
        QStringLiteral("INSERT INTO backup (uid, scheduleUid, dvrUuid, resume, downloadPlayer, camera, "
                       "storagePath, scheduleType, backupStatus, taskStartDateTime, "
                       "executeStartDateTime, executeDay") +
        forEachDay(", backupDay%1, completeBackupDay%1") +
        QStringLiteral(") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?") +
        QStringLiteral(", ?, ?").repeated(DayMasks().size()) + QStringLiteral(");");
    return runStatement("IfSQLProcess::addBackupInfo", sql, backupValues(task), false);
}

bool IfSQLProcess::deleteBackupInfo(const QUuid& uid) {
    return runStatement("IfSQLProcess::deleteBackupInfo", QStringLiteral("DELETE FROM backup WHERE uid = ?;"),
                        {uidValue(uid)}, false);
}

// Appends to what the list already holds; a failed statement adds nothing.
bool IfSQLProcess::queryBackupInfo(QList<BackupInfo*>* tasks) {
    return readRows("IfSQLProcess::queryBackupInfo", QStringLiteral("SELECT * FROM backup;"), {},
                    appendEachRow(tasks, &readBackup));
}

bool IfSQLProcess::addScheduleInfo(const ScheduleInfo& schedule) {
    const QString sql = QStringLiteral("INSERT INTO schedule (uid, dvrUuid, enable, resume, downloadPlayer, "
                                       "taskTriggerDay, camera, storagePath, scheduleType, executeDay") +
                        forEachDay(", backupDay%1") +
                        QStringLiteral(") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?") +
                        QStringLiteral(", ?").repeated(DayMasks().size()) + QStringLiteral(");");
    // scheduleValues leaves out the uid, because its place differs: first in this INSERT, but last
    // in the UPDATE, where it belongs to the WHERE clause.
    return runStatement("IfSQLProcess::addScheduleInfo", sql,
                        QVariantList{uidValue(schedule.uid)} + scheduleValues(schedule), true);
}

// taskStartDate is not among the columns, so saving an edited schedule keeps its stored date;
// updateScheduleInfoDate writes that one.
bool IfSQLProcess::updateScheduleInfo(const ScheduleInfo& schedule) {
    const QString sql =
        QStringLiteral("UPDATE schedule SET dvrUuid = ?, enable = ?, resume = ?, downloadPlayer = ?, "
                       "taskTriggerDay = ?, camera = ?, storagePath = ?, scheduleType = ?, "
                       "executeDay = ?") +
        forEachDay(", backupDay%1 = ?") + QStringLiteral(" WHERE uid = ?;");
    return runStatement("IfSQLProcess::updateScheduleInfo", sql,
                        scheduleValues(schedule) << uidValue(schedule.uid), true);
}

bool IfSQLProcess::updateScheduleInfoDate(const ScheduleInfo& schedule) {
    return runStatement(
        "IfSQLProcess::updateScheduleInfoDate",
        QStringLiteral("UPDATE schedule SET enable = ?, taskStartDate = ? WHERE uid = ?;"),
        {boolValue(schedule.enable), dateValue(schedule.taskStartDate), uidValue(schedule.uid)}, false);
}

bool IfSQLProcess::updateScheduleInfoStorage(const ScheduleInfo& schedule) {
    return runStatement("IfSQLProcess::updateScheduleInfoStorage",
                        QStringLiteral("UPDATE schedule SET enable = ?, storagePath = ? WHERE uid = ?;"),
                        {boolValue(schedule.enable), schedule.storagePath, uidValue(schedule.uid)}, false);
}

bool IfSQLProcess::deleteScheduleInfo(const QUuid& uid) {
    return runStatement("IfSQLProcess::deleteScheduleInfo",
                        QStringLiteral("DELETE FROM schedule WHERE uid = ?;"), {uidValue(uid)}, true);
}

bool IfSQLProcess::queryScheduleInfo(QList<ScheduleInfo*>* schedules) {
    return readRows("IfSQLProcess::queryScheduleInfo", QStringLiteral("SELECT * FROM schedule;"), {},
                    appendEachRow(schedules, &readSchedule));
}

bool IfSQLProcess::addStorageInfo(const StorageInfo& storage) {
    return runStatement("IfSQLProcess::addStorageInfo",
                        QStringLiteral("INSERT INTO storage (uid, path, recycle) VALUES (?, ?, ?);"),
                        {uidValue(storage.uid), storage.path, boolValue(storage.recycle)}, true);
}

// The row is found by uid alone; the path in the given record plays no part.
bool IfSQLProcess::deleteStorageInfo(const StorageInfo& storage) {
    return runStatement("IfSQLProcess::deleteStorageInfo",
                        QStringLiteral("DELETE FROM storage WHERE uid = ?;"), {uidValue(storage.uid)}, true);
}

bool IfSQLProcess::queryStorageInfo(QList<StorageInfo*>* storages) {
    return readRows("IfSQLProcess::queryStorageInfo", QStringLiteral("SELECT * FROM storage;"), {},
                    appendEachRow(storages, &readStorage));
}

bool IfSQLProcess::addReportInfo(const ReportInfo& report) {
    return runStatement(
        "IfSQLProcess::addReportInfo",
        QStringLiteral("INSERT INTO report (uid, dvrName, executeStartDateTime, executeEndDateTime, "
                       "backupStartDateTime, backupEndDateTime, totalBackupSize, completeBackupSize, "
                       "storagePath, reportType) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?);"),
        reportValues(report), false);
}

bool IfSQLProcess::deleteReportInfo(int keepDays) {
    // Zero must not get through: the limit would be today at 00:00, and each report from before
    // today would be deleted.
    if (keepDays <= 0) {
        return false;
    }
    // Counts back whole days to a midnight: on 31 May with 30 days the limit is 1 May 00:00, and a
    // report that started exactly then is kept.
    const QDateTime limit(QDate::currentDate().addDays(-keepDays), QTime(0, 0));
    return runStatement("IfSQLProcess::deleteReportInfo",
                        QStringLiteral("DELETE FROM report WHERE executeStartDateTime < ?"),
                        {dateTimeValue(limit)}, false);
}

// Without a condition the whole table is read. With one, both time bounds are inclusive, and an
// end time counts only together with a valid start time; resultCount tells how many reports were
// added.
bool IfSQLProcess::queryReportInfo(QList<ReportInfo*>* reports, SearchReportCondition* condition) {
    // The list may already hold reports, and those must not be counted as results.
    const qsizetype countBefore = reports->size();
    QString sql = QStringLiteral("SELECT * FROM report");
    QVariantList values;
    if (condition != nullptr) {
        // Set before the query runs, so a failed one leaves 0 and not the count of an earlier
        // search.
        condition->resultCount = 0;
        if (condition->startDateTime.isValid()) {
            sql += QStringLiteral(" WHERE executeStartDateTime >= ?");
            values << dateTimeValue(condition->startDateTime);
            if (condition->endDateTime.isValid()) {
                sql += QStringLiteral(" AND executeStartDateTime <= ?");
                values << dateTimeValue(condition->endDateTime);
            }
        }
        // Appended last, so its value must also be bound after the dates.
        sql += QStringLiteral(" LIMIT ?");
        values << integerValue(condition->limit);
    }
    sql += QLatin1Char(';');
    const bool read =
        readRows("IfSQLProcess::queryReportInfo", sql, values, appendEachRow(reports, &readReport));
    if (read && condition != nullptr) {
        condition->resultCount = static_cast<int>(reports->size() - countBefore);
    }
    return read;
}

// "failedToDelate" is how the table is spelled in the insert, delete and select here; changing it
// in one place alone would make that statement fail.
bool IfSQLProcess::addFailedToDeleteInfo(const QString& path) {
    return runStatement("IfSQLProcess::addFailedToDeleteInfo",
                        QStringLiteral("INSERT INTO failedToDelate (path) VALUES (?);"), {path}, true);
}

bool IfSQLProcess::deleteFailedToDeleteInfo(const QString& path) {
    return runStatement("IfSQLProcess::deleteFailedToDeleteInfo",
                        QStringLiteral("DELETE FROM failedToDelate WHERE path = ?;"), {path}, true);
}

// Empties the list first, unlike the other list queries, so after a failure it is empty. The path
// is taken from column 0, which ties this to the table's column order.
bool IfSQLProcess::queryFailedToDeleteInfo(QStringList* paths) {
    paths->clear();
    return readRows("IfSQLProcess::queryFailedToDeleteInfo", QStringLiteral("SELECT * FROM failedToDelate;"),
                    {}, [&](const QSqlQuery& row) { paths->append(row.value(0).toString()); });
}
