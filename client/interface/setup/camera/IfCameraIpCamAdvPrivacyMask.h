#pragma once

#include <QUuid>

#include <cstdint>

#include "QuorSetting.h"
#include "interface/setup/camera/IfCameraIpCamAdvRequest.h"

// An advanced IP camera's privacy masks, read and written whole; the get is true when the camera answered.
// GUI thread.
class IfCameraIpCamAdvPrivacyMask : public IfCameraIpCamAdvRequest {
public:
    bool getPrivacyMask(IpCamPrivacyMaskBlock* masks, int32_t camera, const QUuid& recorder = QUuid());
    int setPrivacyMask(IpCamPrivacyMaskBlock* masks, int32_t camera, const QUuid& recorder = QUuid());

    IpCamPrivacyMaskBlock* record() { return &masksRecord; }

private:
    IpCamPrivacyMaskBlock masksRecord{};
};
