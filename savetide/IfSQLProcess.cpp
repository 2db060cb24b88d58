#include "IfSQLProcess.h"

#include <QDate>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>

#include "BackupLog.h"
#include "SavetideFolder.h"
#include "SavetideMetaTypes.h"
#include "TaskDatabaseRows.h"
#include "TaskDatabaseSchema.h"

using namespace taskdatabaserows;
using taskdatabaseschema::forEachDay;

namespace {

const QString kDefaultConnection = QLatin1String(QSqlDatabase::defaultConnection);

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
    return [list, read](const QSqlQuery& row) {
        auto* record = new Record;
        read(row, record);
        list->append(record);
    };
}

} // namespace

IfSQLProcess::IfSQLProcess(QObject* parent) : QObject(parent), path_(databasePath()) {
    registerSavetideMetaTypes();
    QDir().mkpath(savetideFolder());
    const bool existed = QFile::exists(path_);
    if (!open()) {
        return;
    }
    if (existed) {
        convertDBVersion();
    } else {
        createTables();
    }
}

IfSQLProcess::~IfSQLProcess() {
    close();
}

QString IfSQLProcess::databasePath() {
    return savetideFolder() + QStringLiteral("Savetide.db3");
}

bool IfSQLProcess::open() {
    database_ = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"));
    database_.setDatabaseName(path_);
    if (!database_.open()) {
        qDebug() << "DB open failed:" << database_.lastError();
        return false;
    }
    query_ = std::make_unique<QSqlQuery>(database_);
    query_->setForwardOnly(true);
    return true;
}

void IfSQLProcess::close() {
    query_.reset();
    if (database_.isValid()) {
        database_.close();
        database_ = QSqlDatabase();
        QSqlDatabase::removeDatabase(kDefaultConnection);
    }
}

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

// A file of another version is set aside and replaced, once; a file that could not be read stays as it is.
void IfSQLProcess::convertDBVersion() {
    const FileState state = readFileState();
    if (state == FileState::Unreadable) {
        writeBackupLog(kBackupLogSql, kBackupLogWarning, __LINE__, "IfSQLProcess::convertDBVersion",
                       "-----DB version unread, file kept:%s", qUtf8Printable(path_));
    }
    if (state != FileState::Outdated) {
        return;
    }
    writeBackupLog(kBackupLogSql, kBackupLogTrace, __LINE__, "IfSQLProcess::convertDBVersion",
                   "-----DB version changed:%d", SettingInfo::kSchemaVersion);
    close();
    if (!moveFileAside()) {
        writeBackupLog(kBackupLogSql, kBackupLogError, __LINE__, "IfSQLProcess::convertDBVersion",
                       "-----DB file not moved aside, closed:%s", qUtf8Printable(path_));
        return;
    }
    if (open()) {
        createTables();
    }
}

IfSQLProcess::FileState IfSQLProcess::readFileState() {
    bool present = false;
    if (!hasSettingTable(&present)) {
        return FileState::Unreadable;
    }
    if (!present) {
        return FileState::Outdated;
    }
    SettingInfo setting;
    if (!querySettingInfoVersion(&setting)) {
        return FileState::Unreadable;
    }
    return setting.version == SettingInfo::kSchemaVersion ? FileState::Current : FileState::Outdated;
}

bool IfSQLProcess::hasSettingTable(bool* present) {
    return readRows("IfSQLProcess::convertDBVersion",
                    QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = ?;"),
                    {QStringLiteral("setting")},
                    [&](const QSqlQuery& row) { *present = row.value(0).toInt() > 0; });
}

bool IfSQLProcess::moveFileAside() {
    const QString oldPath = path_ + QStringLiteral(".old");
    QFile::remove(oldPath);
    return QFile::rename(path_, oldPath);
}

bool IfSQLProcess::queryDatabase(const QString& sql, const QVariantList& values, bool logSuccess) {
    if (!query_) {
        qDebug() << "-----queryProcess is NULL.";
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

bool IfSQLProcess::runStatement(const char* function, const QString& sql, const QVariantList& values,
                                bool logSuccess, int line) {
    if (queryDatabase(sql, values, logSuccess)) {
        return true;
    }
    writeBackupLog(kBackupLogSql, kBackupLogError, line, function, "Failed.");
    return false;
}

template <typename Reader>
bool IfSQLProcess::readRows(const char* function, const QString& sql, const QVariantList& values,
                            Reader reader, int line) {
    if (!runStatement(function, sql, values, false, line)) {
        return false;
    }
    while (query_->next()) {
        reader(*query_);
    }
    query_->finish();
    return true;
}

bool IfSQLProcess::querySettingInfoVersion(SettingInfo* setting) {
    return readRows("IfSQLProcess::querySettingInfoVersion", QStringLiteral("SELECT version FROM setting;"),
                    {}, [&](const QSqlQuery& row) { setting->version = row.value(0).toInt(); });
}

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

bool IfSQLProcess::updateSettingInfo(const SettingInfo& setting) {
    return runStatement(
        "IfSQLProcess::updateSettingInfo",
        QStringLiteral(
            "UPDATE setting SET recordingKeepDays = ?, reportKeepDays = ?, recycle = ? WHERE uid = ?;"),
        {setting.recordingKeepDays, setting.reportKeepDays, boolValue(setting.recycle),
         uidValue(setting.uid)},
        true);
}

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
    return runStatement("IfSQLProcess::addScheduleInfo", sql,
                        QVariantList{uidValue(schedule.uid)} + scheduleValues(schedule), true);
}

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
    if (keepDays <= 0) {
        return false;
    }
    const QDateTime limit(QDate::currentDate().addDays(-keepDays), QTime(0, 0));
    return runStatement("IfSQLProcess::deleteReportInfo",
                        QStringLiteral("DELETE FROM report WHERE executeStartDateTime < ?"),
                        {dateTimeValue(limit)}, false);
}

bool IfSQLProcess::queryReportInfo(QList<ReportInfo*>* reports, SearchReportCondition* condition) {
    const qsizetype countBefore = reports->size();
    QString sql = QStringLiteral("SELECT * FROM report");
    QVariantList values;
    if (condition != nullptr) {
        condition->resultCount = 0;
        if (condition->startDateTime.isValid()) {
            sql += QStringLiteral(" WHERE executeStartDateTime >= ?");
            values << dateTimeValue(condition->startDateTime);
            if (condition->endDateTime.isValid()) {
                sql += QStringLiteral(" AND executeStartDateTime <= ?");
                values << dateTimeValue(condition->endDateTime);
            }
        }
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

bool IfSQLProcess::addFailedToDeleteInfo(const QString& path) {
    return runStatement("IfSQLProcess::addFailedToDeleteInfo",
                        QStringLiteral("INSERT INTO failedToDelate (path) VALUES (?);"), {path}, true);
}

bool IfSQLProcess::deleteFailedToDeleteInfo(const QString& path) {
    return runStatement("IfSQLProcess::deleteFailedToDeleteInfo",
                        QStringLiteral("DELETE FROM failedToDelate WHERE path = ?;"), {path}, true);
}

bool IfSQLProcess::queryFailedToDeleteInfo(QStringList* paths) {
    paths->clear();
    return readRows("IfSQLProcess::queryFailedToDeleteInfo", QStringLiteral("SELECT * FROM failedToDelate;"),
                    {}, [&](const QSqlQuery& row) { paths->append(row.value(0).toString()); });
}
