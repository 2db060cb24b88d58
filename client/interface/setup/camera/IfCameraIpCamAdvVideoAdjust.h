#pragma once

#include <QUuid>

#include <cstdint>

#include "QuorSetting.h"
#include "interface/setup/camera/IfCameraIpCamAdvRequest.h"

// An advanced IP camera's brightness, contrast, hue, saturation and sharpness; the get zeroes the record
// first and is true when the camera answered. GUI thread.
class IfCameraIpCamAdvVideoAdjust : public IfCameraIpCamAdvRequest {
public:
    bool getVideoAdjust(CameraVideoAdjustBlock* levels, int32_t camera, const QUuid& recorder = QUuid());
    int setVideoAdjust(CameraVideoAdjustBlock* levels, int32_t camera, const QUuid& recorder = QUuid());

    CameraVideoAdjustBlock* record() { return &levelsRecord; }

private:
    CameraVideoAdjustBlock levelsRecord{};
};
