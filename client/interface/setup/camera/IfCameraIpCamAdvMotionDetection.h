#pragma once

#include <QUuid>

#include <cstdint>

#include "QuorSetting.h"
#include "interface/setup/camera/IfCameraIpCamAdvRequest.h"

// An advanced IP camera's motion detection windows with their current motion levels, read and written
// whole; the get is true when the camera answered. GUI thread.
class IfCameraIpCamAdvMotionDetection : public IfCameraIpCamAdvRequest {
public:
    bool getMotionDetection(IpCamMotionDetectionBlock* motion, int32_t camera,
                            const QUuid& recorder = QUuid());
    int setMotionDetection(IpCamMotionDetectionBlock* motion, int32_t camera,
                           const QUuid& recorder = QUuid());

    IpCamMotionDetectionBlock* record() { return &regionsRecord; }

private:
    IpCamMotionDetectionBlock regionsRecord{};
};
