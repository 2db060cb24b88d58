/*
 * Builds the recorder and camera lists of a preview tree and switches camera channels, camera
 * sound and relays on the recorders. Reading goes top down: getServerItems gives the recorders,
 * getServerAlarmIo adds a recorder's sensors and relays, and getCameraItems walks the camera slots
 * and lets readCamera and readIpCamera fill one item per camera. The camera setters load the
 * recorder's current block, change one word and write the block back. The setting, sensor and
 * relay objects live for one call; what stays between calls is the connection manager and the
 * camera count noted last.
 */
#include "interface/preview_playback/common/IfPreviewCameraTree.h"

#include <QDebug>

#include <algorithm>
#include <memory>

#include "QuorSetting.h"
#include "core/CameraKinds.h"
#include "core/DVRConnectManager.h"
#include "core/DvrConnectionInfo.h"
#include "core/FixedTextField.h"
#include "core/PldLog.h"
#include "interface/setup/alarm/IfAlarmRelay.h"
#include "interface/setup/alarm/IfAlarmSensor.h"
#include "interface/setup/alarm/IfCameraSensor.h"
#include "interface/setup/camera/IfCameraSensorRelayNumberCapability.h"
#include "interface/setup/common/IfCameraSetting.h"

namespace {

constexpr const char* kLogSource = "interface\\preview_playback\\common\\IfPreviewCameraTree";
constexpr const char* kGetCameraItems = "IfPreviewCameraTree::getCameraItems";
constexpr int kAllCameras = -1;
// The room of a state record: word 0 is the count, words 1 to 96 the states.
constexpr int kStateRoom = 96;

int32_t lowByte(int flag) {
    // Keeps the lowest 8 bits: 1 stays 1, 256 becomes 0 and -1 becomes 255.
    return flag & 0xff;
}

// A count from a recorder or a capability file, held within the state record it indexes.
int withinStateRoom(int count) {
    // A count of 120 becomes 96, so the highest index is 95; a negative count becomes 0 and the
    // loops over it do not run.
    return std::clamp(count, 0, kStateRoom);
}

PreviewAlarmIoItem alarmIoItem(int index, int enabled, int state, const char* pattern) {
    // The item keeps the zero-based index while the label counts from 1: index 0 with the sensor
    // pattern reads Sensor 1.
    return {index, enabled, state, QString(pattern).arg(index + 1)};
}

void appendStates(int count, const StatusWordRecord& states, QList<int>& list) {
    for (int index = 0; index < count; ++index) {
        list.append(states.entries[index]);
    }
}

} // namespace

IfPreviewCameraTree::IfPreviewCameraTree() {
    connectManager = DVRConnectManager::getInstance(true);
    if (connectManager != nullptr) {
        DVRConnectManager::returnInstance();
    }
}

void IfPreviewCameraTree::getServerItems(QList<PreviewServerItemInfo>& list) {
    list.clear();
    if (connectManager == nullptr) {
        return;
    }
    // The list is empty while the manager stops.
    const qsizetype count = connectManager->getDvrConnectionInfoList().size();
    for (int index = 0; index < count; ++index) {
        const DvrConnectionInfo entry = connectManager->getDvrConnectionInfoByIndex(index);
        PreviewServerItemInfo server;
        server.connected = entry.connected ? 1 : 0;
        server.index = index;
        // A recorder without a name is shown by its place in the list: index 2 gives the
        // translated DVR followed by 3.
        server.name = entry.servername.isEmpty() ? QString("%1 %2").arg(tr("DVR")).arg(index + 1) : entry.servername;
        server.deviceUuid = entry.dvrId;
        list.append(server);
    }
}

void IfPreviewCameraTree::getCameraItems(const PreviewServerItemInfo& server, QList<PreviewCameraItemInfo>& list,
                                         int position, bool withAlarmIo) {
    // Cleared before the connection check, so a full listing of a disconnected recorder leaves an
    // empty list. A call for one position adds its camera to what the list already holds.
    if (position == kAllCameras) {
        list.clear();
    }
    if (server.connected == 0 || connectManager == nullptr) {
        return;
    }
    const DvrConnectionInfo entry = connectManager->getDvrConnectionInfoByUUID(server.deviceUuid);
    auto setting = std::make_unique<IfCameraSetting>();
    if (setting->getCameraList(server.deviceUuid) != 1) {
        return;
    }
    const CameraSettingList& cameras = *setting->getRecord();
    noteCameraCount(cameras, server.deviceUuid);
    int first = position;
    int last = position;
    if (position == kAllCameras) {
        first = 0;
        last = cameras.count - 1;
    } else if (position < 0 || position >= cameras.count || !isListed(cameras, position)) {
        qDebug() << "invalid cameraID!";
        return;
    }
    auto counts = std::make_unique<IfCameraSensorRelayNumberCapability>();
    for (int camera = first; camera <= last; ++camera) {
        // Empty slots may lie between cameras, so they are skipped and do not end the listing.
        if (!isListed(cameras, camera)) {
            continue;
        }
        PreviewCameraItemInfo item;
        if (!readCamera(*setting, *counts, server.deviceUuid, camera, entry.userCameraRight, withAlarmIo, item)) {
            // One failed camera ends the listing; the cameras added before it stay in the list.
            return;
        }
        list.append(item);
    }
}

bool IfPreviewCameraTree::isListed(const CameraSettingList& cameras, int position) {
    // A negative camera number marks a slot without a camera.
    return cameras.records[position].cameraNumber >= 0;
}

// The count the recorder reported, already cut to the list's capacity, is cut to the cameras it lists.
void IfPreviewCameraTree::noteCameraCount(const CameraSettingList& cameras, const QUuid& recorder) {
    int listed = 0;
    for (int position = 0; position < cameras.count; ++position) {
        listed += isListed(cameras, position) ? 1 : 0;
    }
    // With 16 slots reported and 2 of them empty, this becomes 14, the cut flag is set and a
    // warning is logged. The list's own count stays 16, so getCameraItems still visits the slots
    // behind a gap.
    cameraCount = listed;
    cameraCountCut = listed != cameras.count;
    if (cameraCountCut) {
        writePldLog(kWarningLevel, kLogSource, __LINE__, kGetCameraItems, "%s reports %d cameras and lists %d",
                    qUtf8Printable(recorder.toString(QUuid::WithBraces)), cameras.count, listed);
    }
}

bool IfPreviewCameraTree::readCamera(IfCameraSetting& setting, IfCameraSensorRelayNumberCapability& counts,
                                     const QUuid& recorder, int position, const std::array<int32_t, 36>& visible,
                                     bool withAlarmIo, PreviewCameraItemInfo& item) {
    CameraSettingRecord* record = &setting.getRecord()->records[position];
    if (!setting.getCameraPrimary(record, recorder)) {
        writePldLog(kTraceLevel, kLogSource, __LINE__, kGetCameraItems, "getCameraPrimary [%d] failed", position);
        return false;
    }
    if (!setting.getCameraGeneral(record, recorder)) {
        writePldLog(kTraceLevel, kLogSource, __LINE__, kGetCameraItems, "getCameraGeneral [%d] failed", position);
        return false;
    }
    item.cameraId = record->cameraNumber;
    item.cameraType = setting.isAnalogModel(record, recorder) ? kAnalogCamera : kIpCamera;
    item.name = FixedTextField::read(record->connection.channelName);
    item.ipEnable = record->general.channelOn;
    // Indexed by the slot position, not by the camera number; the position must be below 36, the
    // size of the array.
    item.ipVisible = visible[static_cast<size_t>(position)];
    if (item.cameraType == kIpCamera) {
        readIpCamera(setting, counts, recorder, *record, withAlarmIo, item);
        return true;
    }
    // The flag that setAnalogCameraAudioEnable writes, so that a switched flag reads back as switched.
    setting.getAnalogCamAudio(record, recorder);
    item.ipAudio = record->analog.audio.audioOn;
    // An analog camera fills the IP fields as well as its own, with the same values; an IP camera
    // has returned above and leaves the analog fields as they were.
    item.analogEnable = item.ipEnable;
    item.analogVisible = item.ipVisible;
    item.analogAudio = item.ipAudio;
    return true;
}

void IfPreviewCameraTree::readIpCamera(IfCameraSetting& setting, IfCameraSensorRelayNumberCapability& counts,
                                       const QUuid& recorder, CameraSettingRecord& record, bool withAlarmIo,
                                       PreviewCameraItemInfo& item) {
    setting.getIpCamAudio(&record, recorder);
    item.ipAudio = record.ip.audioOn;
    const CameraConnectionBlock& connection = record.connection;
    const QString protocol = FixedTextField::read(connection.protocolName);
    const QString model = FixedTextField::read(connection.modelName);
    // Read before the alarm check, so the number of streams is known even when sensors and relays
    // are not wanted.
    item.streamCount = counts.readStreamNumber(recorder, protocol, model, item.cameraId);
    if (!withAlarmIo) {
        return;
    }
    item.sensorCount = withinStateRoom(counts.readSensorNumber(recorder, protocol, model, item.cameraId));
    if (item.sensorCount != 0) {
        auto sensor = std::make_unique<IfCameraSensor>(false);
        // Names the camera whose sensor states the next call reads, so it has to come first.
        sensor->setSensorNumber(item.cameraId);
        sensor->getSensorStatus(recorder);
        for (int index = 0; index < item.sensorCount; ++index) {
            item.sensors.append(alarmIoItem(index, 1, sensor->getData()->entries[index], "Sensor %1"));
        }
    }
    item.relayCount = withinStateRoom(counts.readRelayNumber(recorder, protocol, model, item.cameraId));
    if (item.relayCount != 0) {
        // No relay states are read for cameras; each relay's on/off word of the relay list is its enable.
        setting.getIpCamRelays(&record, recorder);
        for (int index = 0; index < item.relayCount; ++index) {
            // Unlike the sensors above, which are given a fixed enable of 1, a relay takes its
            // enable from the list and gets a fixed state of 0.
            item.relays.append(alarmIoItem(index, record.ip.relays.points.k38[index], 0, "Relay %1"));
        }
    }
}

void IfPreviewCameraTree::getServerAlarmIo(PreviewServerItemInfo& server) {
    if (server.connected == 0) {
        server.sensorCount = 0;
        server.relayCount = 0;
        return;
    }
    auto sensor = std::make_unique<IfAlarmSensor>(false);
    // Starts as zeros, so states that the read below does not fill show as 0.
    StatusWordRecord sensorStates{};
    sensor->getSensorSetting(server.deviceUuid);
    sensor->getSensorStatus(&sensorStates, server.deviceUuid);
    auto relay = std::make_unique<IfAlarmRelay>(false);
    StatusWordRecord relayStates{};
    relay->getRelaySetting(server.deviceUuid);
    relay->getRelayStatus(&relayStates, server.deviceUuid);

    server.sensors.clear();
    server.sensorCount = withinStateRoom(sensor->getData()->points.count);
    for (int index = 0; index < server.sensorCount; ++index) {
        server.sensors.append(alarmIoItem(index, 1, sensorStates.entries[index], "Sensor %1"));
    }
    server.relays.clear();
    server.relayCount = withinStateRoom(relay->getData()->points.count);
    for (int index = 0; index < server.relayCount; ++index) {
        server.relays.append(alarmIoItem(index, 1, relayStates.entries[index], "Relay %1"));
    }
}

CameraSettingRecord* IfPreviewCameraTree::findCamera(IfCameraSetting& setting, const QUuid& recorder, int cameraId,
                                                     bool stopWithoutList) {
    // The list is requested in either case; the flag only decides whether a failed request ends
    // the search. With false, the search goes on over what the setting object holds.
    if (setting.getCameraList(recorder) != 1 && stopWithoutList) {
        return nullptr;
    }
    CameraSettingList* list = setting.getRecord();
    for (int index = 0; index < list->count; ++index) {
        if (list->records[index].cameraNumber == cameraId) {
            // The first match counts. The pointer leads into the setting object, so it may be used
            // only while the caller keeps that object.
            return &list->records[index];
        }
    }
    return nullptr;
}

// A block that cannot be read is not written back: its cleared words would overwrite the recorder's.
void IfPreviewCameraTree::setCameraEnable(const QUuid& recorder, int cameraId, int flag) {
    qDebug() << "setCameraEnable:" << cameraId << "," << flag;
    auto setting = std::make_unique<IfCameraSetting>();
    CameraSettingRecord* record = findCamera(*setting, recorder, cameraId, false);
    if (record == nullptr || !setting->getCameraGeneral(record, recorder)) {
        return;
    }
    record->general.channelOn = lowByte(flag);
    setting->setCameraGeneral(record, recorder);
}

int IfPreviewCameraTree::setIPCameraAudioEnable(const QUuid& recorder, int cameraId, int flag) {
    qDebug() << "setIPCameraAudioEnable:" << cameraId << "," << flag;
    auto setting = std::make_unique<IfCameraSetting>();
    CameraSettingRecord* record = findCamera(*setting, recorder, cameraId, true);
    // A result of 0 covers a missing list, an unknown camera and an unreadable sound block;
    // otherwise the result of the write is passed on.
    if (record == nullptr || !setting->getIpCamAudio(record, recorder)) {
        return 0;
    }
    record->ip.audioOn = lowByte(flag);
    return setting->setIpCamAudio(record, recorder);
}

// Works like setIPCameraAudioEnable but on the analog sound block. The camera's type is not
// checked here, so the caller has to pick the setter that fits.
int IfPreviewCameraTree::setAnalogCameraAudioEnable(const QUuid& recorder, int cameraId, int flag) {
    qDebug() << "setAnalogCameraAudioEnable:" << cameraId << "," << flag;
    auto setting = std::make_unique<IfCameraSetting>();
    CameraSettingRecord* record = findCamera(*setting, recorder, cameraId, true);
    if (record == nullptr || !setting->getAnalogCamAudio(record, recorder)) {
        return 0;
    }
    record->analog.audio.audioOn = lowByte(flag);
    return setting->setAnalogCamAudio(record, recorder);
}

int IfPreviewCameraTree::getCameraSensorValue(const QUuid& recorder, int camera, int position) {
    auto sensor = std::make_unique<IfCameraSensor>(false);
    sensor->setSensorNumber(camera);
    sensor->getSensorStatus(recorder);
    // Valid positions are 0 to 95; outside them the result is 0, which cannot be told from a state
    // of 0.
    return position >= 0 && position < kStateRoom ? sensor->getData()->entries[position] : 0;
}

bool IfPreviewCameraTree::getSensorStatus(const QUuid& recorder, QList<int>& states) {
    auto sensor = std::make_unique<IfAlarmSensor>(false);
    StatusWordRecord record{};
    sensor->getSensorSetting(recorder);
    sensor->getSensorStatus(&record, recorder);
    // The states are added behind those the list already holds, so a caller who wants only this
    // recorder's states passes an empty list.
    appendStates(withinStateRoom(sensor->getData()->points.count), record, states);
    return true;
}

bool IfPreviewCameraTree::getRelayStatus(const QUuid& recorder, QList<int>& states) {
    auto relay = std::make_unique<IfAlarmRelay>(false);
    StatusWordRecord record{};
    relay->getRelaySetting(recorder);
    relay->getRelayStatus(&record, recorder);
    appendStates(withinStateRoom(relay->getData()->points.count), record, states);
    return true;
}

void IfPreviewCameraTree::setRelayStatus(const QUuid& recorder, const QList<int>& states) {
    auto relay = std::make_unique<IfAlarmRelay>(false);
    relay->getRelaySetting(recorder);
    // Neither side is overrun: with 8 relays and 5 states given, 5 are sent and the remaining
    // entries stay 0; with 5 relays and 8 states the last 3 are ignored.
    const int count = std::min(withinStateRoom(relay->getData()->points.count), static_cast<int>(states.size()));
    StatusWordRecord record{};
    record.summary = count;
    for (int index = 0; index < count; ++index) {
        record.entries[index] = states[index];
    }
    relay->setRelayStatus(&record, recorder);
}
