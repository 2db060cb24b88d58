#include "interface/search/IfDeviceLogViewer.h"

#include <QDebug>
#include <QMutexLocker>

#include <algorithm>
#include <array>

#include "core/DVRConnectManager.h"
#include "core/IfCommand.h"
#include "core/IfCommandFacade.h"
#include "interface/preview_playback/timeline/WallClockSeconds.h"
#include "interface/search/RecorderLabel.h"

namespace {

constexpr int kSystemService = 4;
constexpr int kCameraService = 5;
constexpr int kSystemInformationAction = 92;
constexpr int kCameraStatusAction = 87;
constexpr int kDiskListHeader = 1100001;
constexpr int kDiskList = 1100000;
constexpr int kReadClock = 76;

struct StatusRecords {
    SystemInformationRecord information{};
    std::array<CameraStatusEntry, DeviceLogInfo::kMaxCameras> cameraEntries{};
    CameraStatusList cameras{};
    std::array<DiskEntry, IfDeviceLogViewer::kMaxDisks> diskEntries{};
    StorageRecord disks{};
    KyvTime clock{};

    StatusRecords() {
        for (CameraStatusEntry& entry : cameraEntries)
            entry.cameraNumber = -1;
        cameras = {DeviceLogInfo::kMaxCameras, DeviceLogInfo::kMaxCameras, cameraEntries.data()};
        disks.disks = {0, IfDeviceLogViewer::kMaxDisks, diskEntries.data()};
    }
};

// The recorder's counts are bounded by the tables they index.
int within(int32_t count, int capacity) {
    return std::clamp(count, 0, capacity);
}

void fillRow(DeviceLogInfo& row, const StatusRecords& records) {
    row.statusRead = true;
    row.bandwidth = records.information.receivedBandwidth;
    row.freeSpaceMb = 0;
    const int diskCount = within(records.disks.disks.count, IfDeviceLogViewer::kMaxDisks);
    for (int disk = 0; disk < diskCount; ++disk)
        row.freeSpaceMb += IfDeviceLogViewer::freeSpaceMb(records.diskEntries[static_cast<size_t>(disk)]);
    // The recorder's seconds shown with their UTC digits.
    row.serverTime = WallClockSeconds::toLocal(records.clock.high);
    row.cameraCount = within(records.cameras.count, DeviceLogInfo::kMaxCameras);
    for (int camera = 0; camera < row.cameraCount; ++camera)
        row.videoLoss[static_cast<size_t>(camera)] = records.cameraEntries[static_cast<size_t>(camera)].k133 != 0;
}

} // namespace

IfDeviceLogViewer::IfDeviceLogViewer(QObject* parent)
    : QThread(parent), commandFacade(std::make_unique<IfCommandFacade>()) {
    qRegisterMetaType<DeviceLogInfo>("DeviceLogInfo");
    qRegisterMetaType<QList<DeviceLogInfo>>("QList<DeviceLogInfo>");
    qRegisterMetaType<KyvCode>("KyvCode");
    connectManager = DVRConnectManager::getInstance(true);
    if (connectManager != nullptr)
        DVRConnectManager::returnInstance();
    if (parent == nullptr)
        moveToThread(this);
    start(QThread::InheritPriority);
}

IfDeviceLogViewer::~IfDeviceLogViewer() {
    quit();
    wait();
}

void IfDeviceLogViewer::setAlarmStatus(const QUuid& recorder, int status) {
    QMutexLocker locker(&lock);
    alarmStatuses.insert(recorder, status);
}

int64_t IfDeviceLogViewer::freeSpaceMb(const DiskEntry& disk) {
    const int64_t value = disk.k45;
    switch (disk.capacityUnit) {
    case 1:
        return value / 1024;
    case 3:
        return value * 1024;
    case 4:
        return value * 1024 * 1024;
    default:
        return value;
    }
}

int IfDeviceLogViewer::execute(const QUuid& recorder, int op, int service, int id, intptr_t param1,
                               intptr_t param2) {
    return executeOnMediaService(connectManager, recorder, op, service, id, param1, param2, true);
}

void IfDeviceLogViewer::onRefreshInfo() {
    QList<DeviceLogInfo> rows = buildDeviceList();
    for (DeviceLogInfo& row : rows) {
        row.connected = connectManager->getDvrConnectionInfoByUUID(row.recorder).connected;
        if (!row.connected)
            continue;
        const int result = queryDeviceStatus(row);
        if (result != KYVCODE_S_OKAY)
            emit receiveError(result);
    }
    emit receiveResult(rows);
}

QList<DeviceLogInfo> IfDeviceLogViewer::buildDeviceList() {
    QList<DeviceLogInfo> rows;
    if (connectManager == nullptr)
        return rows;
    // Empty while the manager terminates.
    const QList<DvrConnectionInfo> entries = connectManager->getDvrConnectionInfoList();
    QMutexLocker locker(&lock);
    for (qsizetype index = 0; index < entries.size(); ++index) {
        DeviceLogInfo row;
        row.recorder = entries[index].dvrId;
        row.label = recorderLabel(static_cast<int>(index));
        row.address = entries[index].ip;
        row.alarmStatus = alarmStatuses.value(row.recorder, 0);
        rows.append(row);
    }
    alarmStatuses.clear();
    return rows;
}

int IfDeviceLogViewer::queryDeviceStatus(DeviceLogInfo& row) {
    StatusRecords records;
    const QUuid& recorder = row.recorder;
    int result = request(recorder, kOpControl, kSystemService, kSystemInformationAction, &records.information,
                         nullptr);
    if (result == KYVCODE_S_OKAY)
        result = request(recorder, kOpControl, kCameraService, kCameraStatusAction, &records.cameras, nullptr);
    if (result == KYVCODE_S_OKAY)
        result = request(recorder, kOpGet, kSystemService, kDiskListHeader, nullptr, &records.disks);
    // The header read may give the recorder's maximum; the table holds no more than its own.
    records.disks.disks.capacity = kMaxDisks;
    if (result == KYVCODE_S_OKAY)
        result = request(recorder, kOpGet, kSystemService, kDiskList, nullptr, &records.disks);
    if (result == KYVCODE_S_OKAY)
        result = request(recorder, kOpControl, kSystemService, kReadClock, &records.clock, nullptr);
    if (result == KYVCODE_S_OKAY)
        fillRow(row, records);
    return result;
}

int IfDeviceLogViewer::request(const QUuid& recorder, int op, int service, int id, void* param1, void* param2) {
    IfCommand command(recorder, op, service, id, reinterpret_cast<intptr_t>(param1),
                      reinterpret_cast<intptr_t>(param2), this);
    commandFacade->executeCommand(&command, IfCommandFacade::kModeWithoutCursor);
    return command.result;
}
