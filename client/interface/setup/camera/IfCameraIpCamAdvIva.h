#pragma once

#include <QUuid>

#include <cstdint>

#include "QuorSetting.h"
#include "interface/setup/camera/IfCameraIpCamAdvRequest.h"

// An advanced IP camera's video analytics: the mode (asked with the whole record) and the cross-line,
// tampering, missing-object and suspicious-object blocks, each read and written on its own; every get is
// true when the camera answered. The tab hands out the blocks of the one record this object holds. GUI
// thread.
class IfCameraIpCamAdvIva : public IfCameraIpCamAdvRequest {
public:
    bool getIvaMode(IvaSettingRecord* analytics, int32_t camera, const QUuid& recorder = QUuid());
    int setIvaMode(IvaSettingRecord* analytics, int32_t camera, const QUuid& recorder = QUuid());
    bool getCrossDetection(IvaCrossLineBlock* lines, int32_t camera, const QUuid& recorder = QUuid());
    int setCrossDetection(IvaCrossLineBlock* lines, int32_t camera, const QUuid& recorder = QUuid());
    bool getTampering(IvaTamperingBlock* tampering, int32_t camera, const QUuid& recorder = QUuid());
    int setTampering(IvaTamperingBlock* tampering, int32_t camera, const QUuid& recorder = QUuid());
    bool getMissingObject(IvaMissingObjectBlock* missing, int32_t camera, const QUuid& recorder = QUuid());
    int setMissingObject(IvaMissingObjectBlock* missing, int32_t camera, const QUuid& recorder = QUuid());
    bool getSuspiciousObject(IvaSuspiciousObjectBlock* suspicious, int32_t camera,
                             const QUuid& recorder = QUuid());
    int setSuspiciousObject(IvaSuspiciousObjectBlock* suspicious, int32_t camera,
                            const QUuid& recorder = QUuid());

    IvaSettingRecord* record() { return &analyticsRecord; }

private:
    IvaSettingRecord analyticsRecord{};
};
