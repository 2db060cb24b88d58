#pragma once

#include <QHash>
#include <QList>
#include <QMutex>
#include <QThread>
#include <QUuid>

#include <cstdint>
#include <memory>

#include "KyvCode.h"
#include "QuorSetting.h"
#include "core/IfBase.h"
#include "interface/search/DeviceLogInfo.h"

class DVRConnectManager;
class IfCommandFacade;

// The device status table's worker, a thread of its own that it lives on (made and started by the
// constructor, quit and joined by the destructor). Each gathering (onRefreshInfo, queued from the panel)
// makes one row per recorder of the connection manager, asks each connected recorder in turn for its
// bandwidth, video loss, disks and clock through the settings library, and hands copies of the rows over.
// Alarm reports come from the GUI thread (setAlarmStatus) and show in the next gathering only.
class IfDeviceLogViewer : public QThread, public IfBase {
    Q_OBJECT

public:
    static constexpr int kMaxDisks = 12;

    explicit IfDeviceLogViewer(QObject* parent = nullptr);
    ~IfDeviceLogViewer() override;

    // GUI thread.
    void setAlarmStatus(const QUuid& recorder, int status);

    // Waits for the recorder's service of the command.
    int execute(const QUuid& recorder, int op, int service, int id, intptr_t param1, intptr_t param2) override;

    // A disk's free space in MB by its unit code (1 KB, 2 MB, 3 GB, 4 TB; any other as MB).
    static int64_t freeSpaceMb(const DiskEntry& disk);

signals:
    void receiveResult(QList<DeviceLogInfo> rows);
    void receiveError(KyvCode code);

public slots:
    void onRefreshInfo();

private:
    QList<DeviceLogInfo> buildDeviceList();
    // All five queries of one connected recorder; the first failing result, else 1.
    int queryDeviceStatus(DeviceLogInfo& row);
    int request(const QUuid& recorder, int op, int service, int id, void* param1, void* param2);

    DVRConnectManager* connectManager = nullptr;
    std::unique_ptr<IfCommandFacade> commandFacade;

    // Guards the alarm statuses.
    QMutex lock;
    QHash<QUuid, int> alarmStatuses;
};
