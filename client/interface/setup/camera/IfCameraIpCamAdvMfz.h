#pragma once

#include <QUuid>

#include <cstdint>

#include "QuorSetting.h"
#include "interface/setup/camera/IfCameraIpCamAdvRequest.h"

// An advanced IP camera's motorised focus and zoom: a set makes the lens carry out the record's action, a
// get reads the lens state back and is true when the camera answered. A set that stops a continuous zoom
// waits for a busy camera service instead of failing at once, so that a released button stops the lens.
// GUI thread.
class IfCameraIpCamAdvMfz : public IfCameraIpCamAdvRequest {
public:
    static constexpr int32_t kStopZoomIn = 1008;
    static constexpr int32_t kStopZoomOut = 1010;

    bool getMfz(IpCamFocusZoomBlock* lens, int32_t camera, const QUuid& recorder = QUuid());
    int setMfz(IpCamFocusZoomBlock* lens, int32_t camera, const QUuid& recorder = QUuid());

    int execute(const QUuid& recorder, int op, int service, int id, intptr_t param1,
                intptr_t param2) override;

    IpCamFocusZoomBlock* record() { return &lensRecord; }

private:
    IpCamFocusZoomBlock lensRecord{};
};
