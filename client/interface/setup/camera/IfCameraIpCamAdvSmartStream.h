#pragma once

#include <QUuid>

#include <cstdint>

#include "QuorSetting.h"
#include "interface/setup/camera/IfCameraIpCamAdvRequest.h"

// An advanced IP camera's smart stream regions, read and written whole; the get is true when the camera
// answered. GUI thread.
class IfCameraIpCamAdvSmartStream : public IfCameraIpCamAdvRequest {
public:
    bool getSmartStream(IpCamSmartStreamBlock* regions, int32_t camera, const QUuid& recorder = QUuid());
    int setSmartStream(IpCamSmartStreamBlock* regions, int32_t camera, const QUuid& recorder = QUuid());

    IpCamSmartStreamBlock* record() { return &regionsRecord; }

private:
    IpCamSmartStreamBlock regionsRecord{};
};
