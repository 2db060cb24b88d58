#pragma once

#include <QList>
#include <QObject>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <QVariantList>

#include <memory>

#include "BackupInfo.h"
#include "ReportInfo.h"
#include "ScheduleInfo.h"
#include "SearchReportCondition.h"
#include "SettingInfo.h"
#include "StorageInfo.h"

class QSqlQuery;

// The scheduled-backup program's task database, "<data folder>/Savetide/Savetide.db3" on SQLite's default
// connection: the setting row, schedules, storage folders, pending tasks, reports and the folders the
// recycler could not delete. Every statement binds its values. A statement that fails returns false with a
// line in the SQL log; a closed object (its file would not open) fails every statement.
//
// A file of another schema version, or without its setting row, is moved aside as "Savetide.db3.old" and a
// new one made; a file that cannot be read at all (busy, not a database) is kept and used as it is. Only
// the controller makes one, on its own thread, and serialises the calls.
class IfSQLProcess : public QObject {
    Q_OBJECT

public:
    explicit IfSQLProcess(QObject* parent = nullptr);
    ~IfSQLProcess() override;

    static QString databasePath();
    bool isOpen() const { return query_ != nullptr; }

    bool querySettingInfoVersion(SettingInfo* setting);
    bool querySettingInfo(SettingInfo* setting);
    bool addSettingInfo(const SettingInfo& setting);
    bool updateSettingInfo(const SettingInfo& setting);

    bool addBackupInfo(const BackupInfo& task);
    bool deleteBackupInfo(const QUuid& uid);
    // Appends one new task per row; the caller owns them.
    bool queryBackupInfo(QList<BackupInfo*>* tasks);

    // Leaves taskStartDate unset.
    bool addScheduleInfo(const ScheduleInfo& schedule);
    // Every field but taskStartDate.
    bool updateScheduleInfo(const ScheduleInfo& schedule);
    bool updateScheduleInfoDate(const ScheduleInfo& schedule);
    bool updateScheduleInfoStorage(const ScheduleInfo& schedule);
    bool deleteScheduleInfo(const QUuid& uid);
    bool queryScheduleInfo(QList<ScheduleInfo*>* schedules);

    bool addStorageInfo(const StorageInfo& storage);
    bool deleteStorageInfo(const StorageInfo& storage);
    bool queryStorageInfo(QList<StorageInfo*>* storages);

    bool addReportInfo(const ReportInfo& report);
    // Deletes the reports that started before today minus keepDays; false without a statement when
    // keepDays is not positive.
    bool deleteReportInfo(int keepDays);
    // Without a condition every report; with one, those of its period (a start alone, or start and end) and
    // at most its limit, and its resultCount is set.
    bool queryReportInfo(QList<ReportInfo*>* reports, SearchReportCondition* condition = nullptr);

    bool addFailedToDeleteInfo(const QString& path);
    bool deleteFailedToDeleteInfo(const QString& path);
    // Replaces the list's content.
    bool queryFailedToDeleteInfo(QStringList* paths);

private:
    enum class FileState { Current, Outdated, Unreadable };

    bool open();
    void close();
    void createTables();
    void convertDBVersion();
    FileState readFileState();
    bool hasSettingTable(bool* present);
    bool moveFileAside();

    bool queryDatabase(const QString& sql, const QVariantList& values, bool logSuccess);
    // queryDatabase, and "Failed." in the SQL log under the operation's name and the caller's line when it
    // failed. (The line comes from the compilers' builtin: clang 14 cannot compile std::source_location of
    // GCC 12's library.)
    bool runStatement(const char* function, const QString& sql, const QVariantList& values, bool logSuccess,
                      int line = __builtin_LINE());
    // runStatement, then the reader once per row.
    template <typename Reader>
    bool readRows(const char* function, const QString& sql, const QVariantList& values, Reader reader,
                  int line = __builtin_LINE());

    QSqlDatabase database_;
    // Made on the open database; null while closed.
    std::unique_ptr<QSqlQuery> query_;
    QString path_;
};
