#pragma once

#include <QDateTime>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QUuid>

#include <array>
#include <functional>

#include "BackupInfo.h"
#include "KyvCode.h"
#include "ReportType.h"
#include "interface/export/DeviceInfo.h"

class DVRConnectManager;
class IfBackup;

// Runs the scheduled backup tasks: at most three at once, never two on one recorder, each on one of three
// IfBackup instances. A task is sized hour by hour, gets its space from the controller, fetches the player
// package when it wants it, and copies its hours one slice folder "<recorder folder>/<start>_<end>" at a
// time; it ends with a report type (completeBackupProcess) or goes back to waiting (reSavetideInfo).
//
// It lives on the controller's thread: the controller's tick calls promoteBackupProcess and
// runBackupProcesses with the controller's lock held, and every recorder event arrives queued on that
// thread. The mutex guards everything below it; signals are emitted with it held.
class IfBackupProcess : public QObject {
    Q_OBJECT

public:
    using Clock = std::function<QDateTime()>;
    // Makes one of the three backup logics, a child of the given parent.
    using BackupMaker = std::function<IfBackup*(QObject* parent)>;
    static constexpr int kMaxRunning = 3;

    // Tests pass their own clock and backup logics that answer as the recorder would.
    explicit IfBackupProcess(QObject* parent = nullptr, Clock clock = &IfBackupProcess::systemTime,
                             const BackupMaker& makeBackup = {});
    ~IfBackupProcess() override;

    bool promoteBackupProcess(QList<BackupInfo*>& waiting);
    void runBackupProcesses();
    void stopBackupProcess();
    void getBackupInfo(QList<BackupInfo>& list);
    void getDeviceInfo(QList<DeviceInfo>& list);
    // No lock: the controller calls it from inside the process's signals.
    QString getDeviceName(const QUuid& recorder) const;
    // MiB still to be written by the running tasks.
    uint getRequiredSpace(bool lock);
    void removeScheduleTasks(const QUuid& schedule);

signals:
    void setDeviceCheckFlag(QUuid recorder, bool canCheck);
    void receiveDvrRemoved(QUuid recorder);
    void receiveDvrConnected(QUuid recorder);
    void receiveDvrDisconnected(QUuid recorder);
    void updateBackupProgress(QUuid task, uint percent);
    // A running task started copying a slice, or stopped copying without leaving: the task table shows it
    // ("Doing" or "Waiting"). The next slice of a task, and a task that leaves, are not announced here.
    void backupStatusChanged(QUuid task);
    void removedBackupInfo(BackupInfo* task);
    void reSavetideInfo(BackupInfo* task);
    void requestFreeSpace(BackupInfo* task);
    void addBackupUsingPath(QString folder);
    void removeBackupUsingPath(QString folder);
    void completeBackupProcess(BackupInfo* task, REPORT_TYPE type);

public slots:
    void onReceiveDvrRemoved(QUuid recorder);
    void onReceiveDvrConnected(QUuid recorder);
    void onReceiveDvrDisconnected(QUuid recorder);
    void onReceiveNotification(QUuid recorder, int service, KyvCode code, void* data, void* value);
    void onReceiveError(KyvCode response, KyvCode error);
    void onCompleteBackupPlayer(bool ok);

private:
    static QDateTime systemTime();
    static QDateTime asUtc(const QDate& date, int hour);
    static uint32_t sizeUnit(const BackupInfo& task);
    void connectManager();
    void loadDeviceInfo();
    void readDeviceDetails(DeviceInfo& device);
    void startTask(BackupInfo* task);
    bool checkBackupTime(BackupInfo* task);
    void runBackupProcess(BackupInfo* task);
    bool startBackupProcess(BackupInfo* task);
    bool sizeTask(BackupInfo* task);
    bool calculateBackupSize(BackupInfo* task);
    void setRequestHour(BackupInfo* task, int hour);
    bool startBackup(BackupInfo* task, int from);
    bool checkBackupPlayer(BackupInfo* task);
    void completeBackup(BackupInfo* task);
    void reportProgress(BackupInfo* task, uint32_t value);
    void processError(uint32_t response, uint32_t error, BackupInfo* task);
    void releaseBackupProcess(BackupInfo* task);
    // Releases the task, then waits again with resume or ends with the type.
    void interrupt(BackupInfo* task, REPORT_TYPE type);
    void finish(BackupInfo* task, REPORT_TYPE type);
    BackupInfo* runningTask(const void* data) const;
    BackupInfo* taskServedBy(const QObject* backup) const;
    BackupInfo* taskOfRecorder(const QUuid& recorder) const;
    void logSlice(int level, int line, const char* function, const BackupInfo& task);
    void logTask(int level, int line, const char* function, const BackupInfo& task, const char* what);

    Clock clock_;
    DVRConnectManager* manager_ = nullptr;

    // mutex_ guards the fields below.
    QMutex mutex_;
    std::array<IfBackup*, kMaxRunning> backups_ = {};
    QList<DeviceInfo> devices_;
    QList<BackupInfo*> running_;
    QList<QUuid> busyRecorders_;
};
