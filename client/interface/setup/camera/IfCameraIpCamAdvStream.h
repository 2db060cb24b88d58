#pragma once

#include <QUuid>

#include <cstdint>

#include "QuorSetting.h"
#include "interface/setup/camera/IfCameraIpCamAdvRequest.h"

// An advanced IP camera's streams: codecs, resolutions, frame rates and bitrates, and the video standard
// that the region tabs take from it. The set always sends the selector word as 1. GUI thread.
class IfCameraIpCamAdvStream : public IfCameraIpCamAdvRequest {
public:
    // Reports nothing: the record holds what the camera left in it.
    void getStream(CameraStreamBlock* streams, int32_t camera, const QUuid& recorder = QUuid());
    int setStream(CameraStreamBlock* streams, int32_t camera, const QUuid& recorder = QUuid());

    CameraStreamBlock* record() { return &streamRecord; }

private:
    CameraStreamBlock streamRecord{};
};
