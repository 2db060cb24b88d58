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
// line in the SQL log; an object that is not open fails every statement.
//
// Opening checks the file before anything is read: a file that another program holds locked stays where it
// is and the object is busy until retryBusy finds it free; a file that is not a database, fails SQLite's
// check or cannot be opened is damaged: it is kept aside as "Savetide.db3.damaged" and a new one made; a
// file of another schema version, or without its setting row, is kept aside as "Savetide.db3.old" and a new
// one made. Files kept aside before are never replaced: the names go on ".1", ".2", ... Only the controller
// makes one, on its own thread, and serialises the calls.
class IfSQLProcess : public QObject {
    Q_OBJECT

public:
    enum class FileState {
        // Read and in use.
        Open,
        // Another program holds the file locked; nothing is read or written until retryBusy finds it free.
        Busy,
        // No database could be opened or made (fault() says why).
        Closed,
    };

    explicit IfSQLProcess(QObject* parent = nullptr);
    ~IfSQLProcess() override;

    static QString databasePath();
    FileState state() const { return state_; }
    bool isOpen() const { return state_ == FileState::Open; }
    // A busy file checked again: true when it is open now. A file found damaged or outdated now is treated
    // as at the start.
    bool retryBusy();
    // Why the file is busy or closed, or what was wrong with the damaged file kept aside; empty otherwise.
    const QString& fault() const { return fault_; }
    // Where the damaged file was kept; empty when none was.
    const QString& keptAsidePath() const { return keptAside_; }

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
    enum class Content { Current, Outdated, Busy, Damaged };

    void openFile();
    bool open();
    // Also marks the object closed.
    void close();
    // Opens a new file and makes its tables; on failure SQLite's error, and the object stays closed.
    bool makeNew(QString* error);
    void createTables();
    // Goes on from what the file was found to hold: open it, wait for it, or replace it.
    void settle(Content content);
    void convertDBVersion();
    void replaceDamaged(const QString& fault);
    // The integrity and the version of the open file; sets fault_ for a damaged one.
    Content readContent();
    // Runs a statement outside the SQL log; the rows' first values, or the SQLite code and text of the
    // failure.
    int probe(const QString& sql, QStringList* values, QString* failure);
    // The file renamed to a free name with that suffix; empty when it could not be moved.
    QString moveFileAside(const QString& suffix);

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
    FileState state_ = FileState::Closed;
    QString fault_;
    QString keptAside_;
};
