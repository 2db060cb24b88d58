/*
 * Gathers the device status table in one pass: buildDeviceList makes the rows, onRefreshInfo has
 * queryDeviceStatus ask the connected recorders, and fillStatusRow writes the answers into the
 * row. A recorder that fails a query keeps its row without status values and does not stop the
 * others. The finished rows leave together in one signal. The alarm statuses are shared with the
 * thread that reports them and are therefore guarded by the lock.
 */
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

constexpr int kStatusSystemService = 4;
constexpr int kStatusCameraService = 5;
constexpr int kStatusSystemInformationAction = 92;
constexpr int kStatusCameraListAction = 87;
constexpr int kStatusDiskListHeader = 1100001;
constexpr int kStatusDiskList = 1100000;
constexpr int kStatusReadClock = 76;

// The list heads point at arrays in the same object, so it is used in place and not copied.
struct DeviceStatusRecords {
    SystemInformationRecord information{};
    std::array<CameraStatusEntry, DeviceLogInfo::kMaxCameras> cameraEntries{};
    CameraStatusList cameras{};
    std::array<DiskEntry, IfDeviceLogViewer::kMaxDisks> diskEntries{};
    StorageRecord disks{};
    KyvTime clock{};

    DeviceStatusRecords() {
        for (CameraStatusEntry& entry : cameraEntries)
            entry.cameraNumber = -1;
        // Tells the device library where to write and how many entries fit: 36 cameras and 12
        // disks.
        cameras = {DeviceLogInfo::kMaxCameras, DeviceLogInfo::kMaxCameras, cameraEntries.data()};
        disks.disks = {0, IfDeviceLogViewer::kMaxDisks, diskEntries.data()};
    }
};

// The recorder's counts are bounded by the tables they index.
int withinStatusTable(int32_t count, int capacity) {
    // A count of 40 for 36 cameras gives 36 and a negative one gives 0, so the loops over the
    // tables stay inside them.
    return std::clamp(count, 0, capacity);
}

void fillStatusRow(DeviceLogInfo& row, const DeviceStatusRecords& records) {
    row.statusRead = true;
    row.bandwidth = records.information.receivedBandwidth;
    // Replaces the -1 that stands for unknown; adding to it would make the sum 1 MB too small.
    row.freeSpaceMb = 0;
    const int diskCount = withinStatusTable(records.disks.disks.count, IfDeviceLogViewer::kMaxDisks);
    for (int disk = 0; disk < diskCount; ++disk)
        row.freeSpaceMb += IfDeviceLogViewer::freeSpaceMb(records.diskEntries[static_cast<size_t>(disk)]);
    // The recorder's seconds shown with their UTC digits.
    row.serverTime = WallClockSeconds::toLocal(records.clock.high);
    row.cameraCount = withinStatusTable(records.cameras.count, DeviceLogInfo::kMaxCameras);
    for (int camera = 0; camera < row.cameraCount; ++camera)
        row.videoLoss[static_cast<size_t>(camera)] =
            records.cameraEntries[static_cast<size_t>(camera)].k133 != 0;
}

} // namespace

IfDeviceLogViewer::IfDeviceLogViewer(QObject* parent)
    : QThread(parent), commandFacade(std::make_unique<IfCommandFacade>()) {
    // The rows and codes may cross threads in queued signals, for which Qt needs these types
    // registered.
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
    // quit takes effect only when the event loop regains control, so wait lasts until a gathering
    // in progress on this thread has finished.
    quit();
    wait();
}

void IfDeviceLogViewer::setAlarmStatus(const QUuid& recorder, int status) {
    QMutexLocker locker(&lock);
    // A later report for the same recorder replaces the earlier one.
    alarmStatuses.insert(recorder, status);
}

int64_t IfDeviceLogViewer::freeSpaceMb(const DiskEntry& disk) {
    // Widened before the multiplication: 2048 in unit 4 gives 2147483648 MB, more than a signed
    // 32-bit number holds. Unit 1 rounds down, so 1023 gives 0.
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
        // Reached only with a manager, since without one the list of rows is empty.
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
    // Cleared under the same lock that covered the reading, so a status set after this stays for
    // the next gathering instead of being lost. Statuses of recorders no longer listed are dropped
    // too.
    alarmStatuses.clear();
    return rows;
}

int IfDeviceLogViewer::queryDeviceStatus(DeviceLogInfo& row) {
    DeviceStatusRecords records;
    const QUuid& recorder = row.recorder;
    int result = request(recorder, kOpControl, kStatusSystemService, kStatusSystemInformationAction,
                         &records.information, nullptr);
    if (result == KYVCODE_S_OKAY)
        result = request(recorder, kOpControl, kStatusCameraService, kStatusCameraListAction,
                         &records.cameras, nullptr);
    if (result == KYVCODE_S_OKAY)
        result =
            request(recorder, kOpGet, kStatusSystemService, kStatusDiskListHeader, nullptr, &records.disks);
    // The header read may give the recorder's maximum; the table holds no more than its own.
    records.disks.disks.capacity = kMaxDisks;
    // Reads into the same record that the header read has filled, with the capacity set back to 12
    // above.
    if (result == KYVCODE_S_OKAY)
        result = request(recorder, kOpGet, kStatusSystemService, kStatusDiskList, nullptr, &records.disks);
    if (result == KYVCODE_S_OKAY)
        result =
            request(recorder, kOpControl, kStatusSystemService, kStatusReadClock, &records.clock, nullptr);
    // Filled only when all five queries succeeded, so the row holds either all status values or
    // none.
    if (result == KYVCODE_S_OKAY)
        fillStatusRow(row, records);
    return result;
}

int IfDeviceLogViewer::request(const QUuid& recorder, int op, int service, int id, void* param1,
                               void* param2) {
    IfCommand command(recorder, op, service, id, reinterpret_cast<intptr_t>(param1),
                      reinterpret_cast<intptr_t>(param2), this);
    commandFacade->executeCommand(&command, IfCommandFacade::kModeWithoutCursor);
    return command.result;
}
