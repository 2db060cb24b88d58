#pragma once

#include <QUuid>

#include <cstdint>

#include "QuorSetting.h"
#include "interface/setup/camera/IfCameraIpCamAdvRequest.h"

// An advanced IP camera's motorised focus and zoom: a set makes the lens carry out the record's action, a
// get reads the lens state back and is true when the camera answered. GUI thread.
class IfCameraIpCamAdvMfz : public IfCameraIpCamAdvRequest {
public:
    bool getMfz(IpCamFocusZoomBlock* lens, int32_t camera, const QUuid& recorder = QUuid());
    int setMfz(IpCamFocusZoomBlock* lens, int32_t camera, const QUuid& recorder = QUuid());

    IpCamFocusZoomBlock* record() { return &lensRecord; }

private:
    IpCamFocusZoomBlock lensRecord{};
};
