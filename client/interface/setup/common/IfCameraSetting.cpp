/*
 * Reads and writes a recorder's camera settings through a fixed table of records. getCameraList
 * fills the table and its header; the block getters and setters then work on one record, sending
 * it as the first parameter and the block in question as the second. Getters clear their block
 * before asking, so old values do not pass for new ones, and report success as a bool, while
 * setters return the raw result. Questions about files, device facts and user rights go through a
 * temporary IfSetupTreeView instead and need the connection manager.
 */
#include "interface/setup/common/IfCameraSetting.h"

#include <cstring>

#include "core/CameraKinds.h"
#include "core/CurrentSetupDevice.h"
#include "core/DVRConnectManager.h"
#include "core/DvrConnectionInfo.h"
#include "core/ServiceNumbers.h"
#include "interface/setup/camera/IfCameraIpCamModelList.h"
#include "interface/setup/common/CapabilityFileKind.h"
#include "interface/setup/common/IfRequestBase.h"
#include "interface/setup/common/IfSetupTreeView.h"
#include "interface/setup/common/SettingCallResult.h"

namespace {

constexpr int kCameraListId = 2000001;
constexpr int kPrimaryId = 2100001;
constexpr int kGeneralId = 2100002;
constexpr int kAnalogAudioId = 2110003;
// Addresses the whole ip block in one write; the ids after it each address a single part of that
// block.
constexpr int kIpGroupId = 2120000;
constexpr int kIpHeadId = 2120001;
constexpr int kIpStreamId = 2120002;
constexpr int kIpAudioId = 2120003;
constexpr int kIpTailId = 2120004;
constexpr int kIpSensorsId = 2121000;
constexpr int kIpRelaysId = 2122000;
constexpr int kRecordScheduleId = 6000001;
constexpr int kConnectAction = 69;
constexpr int kCancelConnectAction = 70;
constexpr int kStreams = 3;

QString fieldText(const char* field, size_t width) {
    // A field filled to its full width has no terminating zero, so the length search stops at the
    // width.
    return QString::fromUtf8(field, static_cast<qsizetype>(strnlen(field, width)));
}

// An item counts as offered by its status alone, whatever value it holds.
bool offered(const CapabilityListItem& item) {
    return item.status != 0;
}

bool offered(const CapabilityNumberItem& item) {
    return item.status != 0;
}

} // namespace

IfCameraSetting::IfCameraSetting() {
    // Runs before the list pointer is published, so cameraList leads to a linked, empty table from
    // the start.
    initDataStructure();
    cameraList = &listHead;
}

// The argument is ignored; both constructors give the same state.
IfCameraSetting::IfCameraSetting(int) : IfCameraSetting() {}

IfCameraSetting::~IfCameraSetting() = default;

void IfCameraSetting::initDataStructure() {
    std::memset(records.data(), 0, sizeof(records));
    for (CameraSettingRecord& record : records) {
        // -1 marks a slot without a camera, which zeroing alone would not show.
        record.cameraNumber = -1;
    }
    listHead = CameraSettingList{};
    // Must follow the reset of the header, which clears the table address.
    listHead.records = records.data();
}

// Used by the calls that ask the connection manager or the tree view; request passes the recorder
// on as given, even when null.
QUuid IfCameraSetting::resolve(const QUuid& recorder) const {
    return recorder.isNull() ? currentSetupDevice() : recorder;
}

int IfCameraSetting::request(const QUuid& recorder, int op, int id, void* first, void* second) {
    return runCommand(recorder, op, kCameraService, id, first, second, 0);
}

int IfCameraSetting::getCameraList(const QUuid& recorder) {
    for (CameraSettingRecord& record : records) {
        // Only the number is reset. The other blocks of a record keep what they held until their
        // own getter runs.
        record.cameraNumber = -1;
    }
    listHead.count = 0;
    // Tells the recorder how many records the table has room for; the answer may replace it, so it
    // is set again before each request.
    listHead.capacity = kCapacity;
    const int result = request(recorder, kOpGet, kCameraListId, nullptr, &listHead);
    // The recorder may answer with more cameras or channels than there are records; the pages and
    // getRecordSchedules walk the header's words.
    listHead.count = countWithin(listHead.count, kCapacity);
    listHead.capacity = countWithin(listHead.capacity, kCapacity);
    return result;
}

void IfCameraSetting::getRecordSchedules(const QUuid& recorder) {
    // Uses the capacity left by getCameraList, so that call comes first. After initDataStructure
    // alone it is 0 and no schedule is cleared.
    const int capacity = countWithin(listHead.capacity, kCapacity);
    for (int index = 0; index < capacity; ++index) {
        std::memset(&records[static_cast<size_t>(index)].schedule, 0, sizeof(CameraRecordScheduleBlock));
    }
    request(recorder, kOpGet, kRecordScheduleId, nullptr, &listHead);
}

// clearedBytes must not exceed the block's size; callers pass the sizeof of the very field they
// point to.
bool IfCameraSetting::getBlock(CameraSettingRecord* record, int id, void* block, size_t clearedBytes,
                               const QUuid& recorder) {
    std::memset(block, 0, clearedBytes);
    // Only kSuccess counts as read. On false, the block must not be taken for the camera's
    // settings.
    return request(recorder, kOpGet, id, record, block) == kSuccess;
}

int IfCameraSetting::setBlock(CameraSettingRecord* record, int id, void* block, const QUuid& recorder) {
    return request(recorder, kOpSet, id, record, block);
}

bool IfCameraSetting::getCameraPrimary(CameraSettingRecord* record, const QUuid& recorder) {
    // The null test has to come first, because the block's address is formed from the record; the
    // same order holds in the getters below.
    return record != nullptr &&
           getBlock(record, kPrimaryId, &record->connection, sizeof(record->connection), recorder);
}

bool IfCameraSetting::getCameraGeneral(CameraSettingRecord* record, const QUuid& recorder) {
    return record != nullptr &&
           getBlock(record, kGeneralId, &record->general, sizeof(record->general), recorder);
}

bool IfCameraSetting::getAnalogCamAudio(CameraSettingRecord* record, const QUuid& recorder) {
    return record != nullptr &&
           getBlock(record, kAnalogAudioId, &record->analog.audio, sizeof(record->analog.audio), recorder);
}

bool IfCameraSetting::getIpCamSettingHead(CameraSettingRecord* record, const QUuid& recorder) {
    // Reads videoAdjust only; the streams and the tail have requests of their own.
    return record != nullptr &&
           getBlock(record, kIpHeadId, &record->ip.videoAdjust, sizeof(record->ip.videoAdjust), recorder);
}

bool IfCameraSetting::getIpCamStream(CameraSettingRecord* record, const QUuid& recorder) {
    return record != nullptr &&
           getBlock(record, kIpStreamId, &record->ip.streams, sizeof(record->ip.streams), recorder);
}

bool IfCameraSetting::getIpCamAudio(CameraSettingRecord* record, const QUuid& recorder) {
    // Clears and reads audioOn alone, leaving the rest of the ip block as it was.
    return record != nullptr &&
           getBlock(record, kIpAudioId, &record->ip.audioOn, sizeof(record->ip.audioOn), recorder);
}

bool IfCameraSetting::getIpCamSettingTail(CameraSettingRecord* record, const QUuid& recorder) {
    return record != nullptr &&
           getBlock(record, kIpTailId, &record->ip.sixWords, sizeof(record->ip.sixWords), recorder);
}

bool IfCameraSetting::getIpCamSensors(CameraSettingRecord* record, const QUuid& recorder) {
    return record != nullptr &&
           getBlock(record, kIpSensorsId, &record->ip.sensors, sizeof(record->ip.sensors), recorder);
}

bool IfCameraSetting::getIpCamRelays(CameraSettingRecord* record, const QUuid& recorder) {
    return record != nullptr &&
           getBlock(record, kIpRelaysId, &record->ip.relays, sizeof(record->ip.relays), recorder);
}

// All three parts from the recorder the caller names, which need not be the one selected in the setup tree.
bool IfCameraSetting::getIpCamSettings(CameraSettingRecord* record, const QUuid& recorder) {
    // Stops at the first part that fails, so later parts keep their earlier contents. Audio,
    // sensors and relays are not read here and need their own getters.
    return getIpCamSettingHead(record, recorder) && getIpCamStream(record, recorder) &&
           getIpCamSettingTail(record, recorder);
}

int IfCameraSetting::setCameraGeneral(CameraSettingRecord* record, const QUuid& recorder) {
    // A null record gives 0 without a request, as in the setters that follow.
    return record == nullptr ? 0 : setBlock(record, kGeneralId, &record->general, recorder);
}

int IfCameraSetting::setAnalogCamAudio(CameraSettingRecord* record, const QUuid& recorder) {
    return record == nullptr ? 0 : setBlock(record, kAnalogAudioId, &record->analog.audio, recorder);
}

int IfCameraSetting::setIpCamSettings(CameraSettingRecord* record, const QUuid& recorder) {
    // Sends the whole ip block, so parts that were not read beforehand go along with whatever they
    // hold. Load the block before changing a field of it.
    return record == nullptr ? 0 : setBlock(record, kIpGroupId, &record->ip, recorder);
}

int IfCameraSetting::setIpCamStream(CameraSettingRecord* record, const QUuid& recorder) {
    // Writes the streams alone, for a change that should not touch the other parts of the ip
    // block.
    return record == nullptr ? 0 : setBlock(record, kIpStreamId, &record->ip.streams, recorder);
}

int IfCameraSetting::setIpCamAudio(CameraSettingRecord* record, const QUuid& recorder) {
    return record == nullptr ? 0 : setBlock(record, kIpAudioId, &record->ip.audioOn, recorder);
}

int IfCameraSetting::setIpCamSensors(CameraSettingRecord* record, const QUuid& recorder) {
    return record == nullptr ? 0 : setBlock(record, kIpSensorsId, &record->ip.sensors, recorder);
}

int IfCameraSetting::setIpCamRelays(CameraSettingRecord* record, const QUuid& recorder) {
    return record == nullptr ? 0 : setBlock(record, kIpRelaysId, &record->ip.relays, recorder);
}

int IfCameraSetting::requestCameraAction69(CameraSettingRecord* record, const QUuid& recorder) {
    if (record == nullptr) {
        return 0;
    }
    // The connection block travels as second parameter, so it must hold the wanted connection
    // before the call.
    return request(recorder, kOpControl, kConnectAction, record, &record->connection);
}

void IfCameraSetting::requestCameraAction70(CameraSettingRecord* record, const QUuid& recorder) {
    if (record != nullptr) {
        request(recorder, kOpControl, kCancelConnectAction, record, nullptr);
    }
}

// Works from the record's connection block, so getCameraPrimary or another fill must come first.
// The connection kind settles the plain cases; only an IP camera needs its protocol's model list,
// whose file may have to be fetched.
bool IfCameraSetting::isAnalogModel(CameraSettingRecord* record, const QUuid& recorder) {
    if (record == nullptr) {
        return false;
    }
    const CameraConnectionBlock& primary = record->connection;
    if (primary.connection == kAnalogCamera) {
        return true;
    }
    if (primary.connection != kIpCamera) {
        return false;
    }
    QString path = QStringLiteral("0");
    // The list belongs to the protocol, so no model name or channel is given: protocol "AB" leads
    // to "AB/AB_List.xml" on the recorder.
    getCapabilityFilePath(recorder, kModelListFile, path,
                          fieldText(primary.protocolName, sizeof(primary.protocolName)), QString(),
                          kAnyChannel);
    auto models = std::make_unique<IfCameraIpCamModelList>();
    models->setFilePath(path);
    models->read();
    return models->isAnalogModel(fieldText(primary.modelName, sizeof(primary.modelName)));
}

// Checks one stream of the block against its capability. Codec and bit rate mode are always
// required; quality, frame rate and resolution count only when the capability offers them.
// Negative means not chosen, and 0 is a valid choice.
bool IfCameraSetting::isStreamSettingValid(const CameraStreamBlock* block,
                                           const StreamProfileCapability* capability) {
    if (block == nullptr || capability == nullptr) {
        return false;
    }
    // An index of 0 or below means the first stream. 1 and 2 select the others, and 3 is refused
    // because the arrays hold three streams.
    const int stream = capability->streamIndex < 1 ? 0 : capability->streamIndex;
    if (stream >= kStreams) {
        return false;
    }
    const char* codec = block->codecName[stream];
    if (strnlen(codec, sizeof(block->codecName[stream])) == 0 || block->bitRateMode[stream] < 0) {
        return false;
    }
    // One offered item of the three is enough, since all of them are stored in the same quality
    // field.
    const bool qualityOffered =
        offered(capability->Quality) || offered(capability->QualityType) || offered(capability->BitrateType);
    if (qualityOffered && block->quality[stream] < 0) {
        return false;
    }
    // A number range and a list are two ways to offer the same setting, so either makes the field
    // required.
    const bool frameRateOffered = offered(capability->frameRateNumber) || offered(capability->frameRateList);
    if (frameRateOffered && block->frameRate[stream] < 0) {
        return false;
    }
    return !(offered(capability->ResolutionType) && block->roiOrResolution[stream] < 0);
}

bool IfCameraSetting::isDeviceReady(const QUuid& recorder) {
    if (connectManager() == nullptr) {
        return false;
    }
    const DvrConnectionInfo info = connectManager()->getDvrConnectionInfoByUUID(resolve(recorder));
    // A connection being closed can still read as connected, so both flags are tested. This uses
    // the manager's stored state and sends no command of its own.
    return info.connected && !info.isDisconnecting;
}

bool IfCameraSetting::getCapabilityFilePath(const QUuid& recorder, int kind, QString& path,
                                            const QString& first, const QString& second, int channel) {
    // Without a manager the path stays as the caller set it, so the result has to be tested before
    // the path is trusted.
    if (connectManager() == nullptr) {
        return false;
    }
    IfSetupTreeView treeView(nullptr);
    return treeView.getCapabilityFilePath(resolve(recorder), kind, path, first, second, channel);
}

int IfCameraSetting::getDeviceInformation(const QUuid& recorder, DeviceInformationRecord* record) {
    if (connectManager() == nullptr) {
        // The record is left untouched in this case.
        return 0;
    }
    IfSetupTreeView treeView(nullptr);
    return treeView.getDeviceInformation(resolve(recorder), record);
}

bool IfCameraSetting::getUserControlRight(const QUuid& recorder, std::array<int32_t, kRightsWords>& rights,
                                          std::array<int32_t, kCapacity>& cameraFlags) {
    if (connectManager() == nullptr) {
        return false;
    }
    // Resolved once, so the user name and the rights belong to the same recorder.
    const QUuid device = resolve(recorder);
    // The rights asked for are those of the user this connection is logged in with, not of a name
    // given by the caller.
    const QString userName = connectManager()->getDvrConnectionInfoByUUID(device).username;
    IfSetupTreeView treeView(nullptr);
    return treeView.getUserControlRight(device, userName, rights, cameraFlags);
}
