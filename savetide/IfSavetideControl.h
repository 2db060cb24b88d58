#pragma once

#include <QDateTime>
#include <QElapsedTimer>
#include <QList>
#include <QMutex>
#include <QStringList>
#include <QThread>
#include <QTime>

#include <atomic>
#include <chrono>
#include <functional>

#include "BackupInfo.h"
#include "ReportInfo.h"
#include "ReportType.h"
#include "ScheduleInfo.h"
#include "SearchReportCondition.h"
#include "SettingInfo.h"
#include "StorageInfo.h"
#include "interface/export/DeviceInfo.h"

class IfBackupProcess;
class IfRecycleProcess;
class IfSQLProcess;
class IfScheduleProcess;
class QTimer;

// How a task database that another program holds locked is tried again: every `interval` until `budget` has
// passed since the start.
struct SavetideDatabaseRetry {
    std::chrono::milliseconds interval{2000};
    std::chrono::milliseconds budget{600000};
};

// The scheduled-backup program's engine: owns the task database, the backup, schedule and recycle processes
// and the lists of waiting tasks, schedules and storage folders, runs a tick (first 10 s after the thread
// starts, then 5 s after each tick's end) and answers the window's requests.
//
// It lives in its own thread, which opens the task database in run(): Qt lets a database connection be used
// only on the thread that opened it. So every slot called from another thread (the window's requests, a
// test's tick) is carried out on the controller's thread while the caller waits, in the order the calls
// came; pointers handed with a request are used only during the call. Only onReceiveIPCCmd runs on the
// caller's thread: it only emits. Lock order: mutex_, then the backup process's lock; internal slots
// reached from the backup process's own event handlers never take mutex_ and post their changes of the
// waiting list to the controller's thread instead.
class IfSavetideControl : public QThread {
    Q_OBJECT

public:
    using Clock = std::function<QDateTime()>;

    static constexpr std::chrono::milliseconds kFirstTick{10000};
    static constexpr std::chrono::milliseconds kTickInterval{5000};

    // What the window shows of the task database: whether its data is there, why not, and what the operator
    // has still to be told.
    struct DatabaseStatus {
        bool available = false;
        QString unavailableText;
        QStringList notices;
    };

    // Tests pass their own clock, shorter ticks and retries.
    explicit IfSavetideControl(Clock clock = &IfSavetideControl::systemTime,
                               std::chrono::milliseconds firstTick = kFirstTick,
                               std::chrono::milliseconds tickInterval = kTickInterval,
                               SavetideDatabaseRetry databaseRetry = SavetideDatabaseRetry());
    ~IfSavetideControl() override;

    // The task database's state; the notices are handed over once. Any thread.
    DatabaseStatus takeDatabaseStatus();

signals:
    // takeDatabaseStatus has something new.
    void databaseStatusChanged();
    void closeUI();
    void showUI(int screen);
    void deviceInfoChanged();
    void backupInfoChanged();
    void scheduleInfoChanged();
    void updateBackupTaskProgress(QUuid task, uint percent);

public slots:
    void onReceiveIPCCmd(int command, QString text);
    void onReceiveGetDeviceInfo(QList<DeviceInfo>* list);
    void onReceiveGetSettingInfo(SettingInfo* setting);
    void onReceiveUpdateSettingInfo(SettingInfo* setting);
    void onReceiveGetBackupInfo(QList<BackupInfo>* list);
    void onReceiveDeleteBackupInfo(BackupInfo* task, REPORT_TYPE type = REPORT_TYPE_DELETED_BY_MANUAL,
                                   bool lock = true);
    void onReceiveGetScheduleInfo(QList<ScheduleInfo>* list);
    void onReceiveAddScheduleInfo(ScheduleInfo* schedule);
    void onReceiveUpdateScheduleInfo(ScheduleInfo* schedule);
    void onReceiveUpdateScheduleInfoEnable(ScheduleInfo* schedule, bool enable = true, bool lock = true);
    void onReceiveDeleteScheduleInfo(ScheduleInfo* schedule);
    void onReceiveGetStorageInfo(QList<StorageInfo>* list);
    void onReceiveAddStorageInfo(StorageInfo* storage);
    void onReceiveDeleteStorageInfo(StorageInfo* storage);
    void onReceiveGetStorageInfoSpace(QList<StorageInfo*>* storages, bool lock = true);
    void onReceiveGetStorageInfoSpace(StorageInfo* storage, bool lock = true);
    void onReceiveGetReportInfo(QList<ReportInfo*>* reports, SearchReportCondition* condition);
    void onReceiveDvrRemoved(QUuid recorder);

    void onInternalTimeout();
    bool onInternalRequestFreeSpace(BackupInfo* task);
    void onInternalAddBackupUsingPath(QString folder);
    void onInternalRemoveBackupUsingPath(QString folder);
    void onInternalAddBackupInfo(BackupInfo* task);
    void onInternalRemovedBackupInfo(BackupInfo* task);
    void onInternalReSavetideInfo(BackupInfo* task);
    void onInternalUpdateScheduleInfoDateTime(ScheduleInfo* schedule);
    void onInternalDeleteRecordingFailed(QString path);
    void onInternalDeletedFailedRecording(QString path);
    void onInternalCompleteBackupProcess(BackupInfo* task, REPORT_TYPE type, bool send = true);

protected:
    void run() override;

private:
    static QDateTime systemTime();
    // False on the controller's thread: the caller goes on there. From another thread the call is carried
    // out on the controller's thread while this one waits (nothing is done once its loop has ended), and
    // true is returned.
    bool carriedOutOnOwnThread(const std::function<void()>& call);
    // The end of the thread's loop: no call is taken any more, those already posted are carried out.
    void closeCalls();
    void connectEngine();
    // After the task database was opened, or found closed: its data is loaded or the operator told why not.
    void settleDatabase();
    // The next try of a database that was busy; gives up after the retry budget.
    void retryDatabase();
    void setDatabaseStatus(bool available, const QString& unavailableText, const QStringList& notices);
    // Loads the database's data; what the operator is to be told of it.
    QStringList load();
    // A notice for each schedule whose next run date the database did not give; mutex_ held.
    QStringList unreadableScheduleNotices() const;
    void dailyMaintenance();
    void fillSpace(StorageInfo* storage);
    // Whether the calling thread holds mutex_ (the tick or a request slot up the stack).
    bool holdsLock() const;
    void lock();
    void unlock();
    void readdWaitingTask(BackupInfo* task);
    // The waiting tasks of a removed recorder end, its schedules are disabled; mutex_ held.
    void removeRecorderWork(const QUuid& recorder);

    Clock clock_;
    const std::chrono::milliseconds firstTick_;
    const std::chrono::milliseconds tickInterval_;
    const SavetideDatabaseRetry databaseRetry_;

    // Guards callsClosed_: a call is posted only while the loop takes calls.
    QMutex callMutex_;
    bool callsClosed_ = false;

    QMutex mutex_;
    std::atomic<QThread*> lockOwner_{nullptr};
    // The tick timer of run(), on the controller's thread.
    QTimer* timer_ = nullptr;
    IfSQLProcess* sql_ = nullptr;
    // The retry timer of run() and the time since the busy database was first met, on the controller's
    // thread.
    QTimer* databaseRetryTimer_ = nullptr;
    QElapsedTimer databaseBusyFor_;
    // Set once the task database has been loaded: until then the tick changes nothing and the settings are
    // not taken, so that no default (a retention of 0 days) acts on the backups.
    std::atomic<bool> databaseLoaded_{false};
    // Guards databaseStatus_.
    QMutex statusMutex_;
    DatabaseStatus databaseStatus_;
    IfBackupProcess* backupProcess_ = nullptr;
    IfScheduleProcess* scheduleProcess_ = nullptr;
    IfRecycleProcess* recycleProcess_ = nullptr;

    // mutex_ guards the settings and the three lists.
    SettingInfo settingInfo_;
    QList<BackupInfo*> backupInfoList_;
    QList<ScheduleInfo*> scheduleInfoList_;
    QList<StorageInfo*> storageInfoList_;
    QTime dailyTime_{0, 1, 0};
    bool dailyDone_ = false;
};
