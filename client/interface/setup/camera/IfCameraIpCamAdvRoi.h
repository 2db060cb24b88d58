#pragma once

#include <QUuid>

#include <cstdint>

#include "QuorSetting.h"
#include "interface/setup/camera/IfCameraIpCamAdvRequest.h"

// An advanced IP camera's regions of interest, read and written whole; the get is true when the camera
// answered. GUI thread.
class IfCameraIpCamAdvRoi : public IfCameraIpCamAdvRequest {
public:
    bool getRoi(IpCamRoiBlock* regions, int32_t camera, const QUuid& recorder = QUuid());
    int setRoi(IpCamRoiBlock* regions, int32_t camera, const QUuid& recorder = QUuid());

    IpCamRoiBlock* record() { return &regionsRecord; }

private:
    IpCamRoiBlock regionsRecord{};
};
