#pragma once

#include <QString>
#include <QUuid>

#include <array>
#include <cstdint>

#include "QuorCapability.h"
#include "QuorSetting.h"
#include "interface/setup/common/IfFacadeRequest.h"

// The camera settings of a recorder (service 5): the list of up to 36 cameras, each a whole setting record,
// whose blocks the pages get and set one at a time; each request sends the record (its first word selects the
// camera) and the block. Requests run synchronously through the class's own facade; a null recorder is the
// one selected in the setup tree. Over 3.7 MB: pages keep one object.
class IfCameraSetting : public IfFacadeRequest {
public:
    static constexpr int kCapacity = 36;
    static constexpr int kRightsWords = 12;

    IfCameraSetting();
    explicit IfCameraSetting(int unused);
    ~IfCameraSetting() override;

    // Every camera number -1, count 0 and capacity 36, then the recorder's answer; count and capacity are
    // afterwards held within the 36 records.
    int getCameraList(const QUuid& recorder = QUuid());
    // Clears the schedule block of the first `capacity` records, then one request fills them all.
    void getRecordSchedules(const QUuid& recorder = QUuid());

    // Each clears its block (or its first words) first; true only for the result 1.
    bool getCameraPrimary(CameraSettingRecord* record, const QUuid& recorder = QUuid());
    bool getCameraGeneral(CameraSettingRecord* record, const QUuid& recorder = QUuid());
    bool getAnalogCamAudio(CameraSettingRecord* record, const QUuid& recorder = QUuid());
    bool getIpCamSettingHead(CameraSettingRecord* record, const QUuid& recorder = QUuid());
    bool getIpCamStream(CameraSettingRecord* record, const QUuid& recorder = QUuid());
    bool getIpCamAudio(CameraSettingRecord* record, const QUuid& recorder = QUuid());
    bool getIpCamSettingTail(CameraSettingRecord* record, const QUuid& recorder = QUuid());
    bool getIpCamSensors(CameraSettingRecord* record, const QUuid& recorder = QUuid());
    bool getIpCamRelays(CameraSettingRecord* record, const QUuid& recorder = QUuid());
    // The head, stream and tail blocks, stopping at the first that fails.
    bool getIpCamSettings(CameraSettingRecord* record, const QUuid& recorder = QUuid());

    // The request's result; 0 for a null record.
    int setCameraGeneral(CameraSettingRecord* record, const QUuid& recorder = QUuid());
    int setAnalogCamAudio(CameraSettingRecord* record, const QUuid& recorder = QUuid());
    // The four IP-camera blocks in one request.
    int setIpCamSettings(CameraSettingRecord* record, const QUuid& recorder = QUuid());
    int setIpCamStream(CameraSettingRecord* record, const QUuid& recorder = QUuid());
    int setIpCamAudio(CameraSettingRecord* record, const QUuid& recorder = QUuid());
    int setIpCamSensors(CameraSettingRecord* record, const QUuid& recorder = QUuid());
    int setIpCamRelays(CameraSettingRecord* record, const QUuid& recorder = QUuid());
    // Starts the IP-camera connection with the record's primary block; the recorder's result.
    int requestCameraAction69(CameraSettingRecord* record, const QUuid& recorder = QUuid());
    // Cancels what action 69 started.
    void requestCameraAction70(CameraSettingRecord* record, const QUuid& recorder = QUuid());

    // An analog camera, or an IP camera whose model the protocol's cached model list marks analog.
    bool isAnalogModel(CameraSettingRecord* record, const QUuid& recorder = QUuid());
    // Whether the stream of the capability record (0 when its index is below 1) has every choice set that
    // the capability offers. Uses no state of the object.
    static bool isStreamSettingValid(const CameraStreamBlock* block,
                                     const StreamProfileCapability* capability);
    // Connected and not being disconnected; false without a connection manager.
    bool isDeviceReady(const QUuid& recorder = QUuid());

    // Forwarded to a temporary setup-tree logic object; the path is "0" when there is no file.
    bool getCapabilityFilePath(const QUuid& recorder, int kind, QString& path, const QString& first,
                               const QString& second, int channel);
    int getDeviceInformation(const QUuid& recorder, DeviceInformationRecord* record);
    // The rights of the recorder user this client is logged in as.
    bool getUserControlRight(const QUuid& recorder, std::array<int32_t, kRightsWords>& rights,
                             std::array<int32_t, kCapacity>& cameraFlags);

    CameraSettingList* getRecord() { return cameraList; }

private:
    void initDataStructure();
    QUuid resolve(const QUuid& recorder) const;
    int request(const QUuid& recorder, int op, int id, void* first, void* second);
    bool getBlock(CameraSettingRecord* record, int id, void* block, size_t clearedBytes,
                  const QUuid& recorder);
    int setBlock(CameraSettingRecord* record, int id, void* block, const QUuid& recorder);

    CameraSettingList* cameraList = nullptr;
    CameraSettingList listHead{};
    std::array<CameraSettingRecord, kCapacity> records;
};
