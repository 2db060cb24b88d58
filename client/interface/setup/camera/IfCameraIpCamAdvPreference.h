#pragma once

#include <QUuid>

#include <cstdint>

#include "QuorSetting.h"
#include "interface/setup/camera/IfCameraIpCamAdvRequest.h"

// An advanced IP camera's colour, advanced picture and white balance settings, read and written one record
// at a time; every get zeroes its record first and is true when the camera answered. GUI thread.
class IfCameraIpCamAdvPreference : public IfCameraIpCamAdvRequest {
public:
    bool getColor(IpCamColourBlock* colour, int32_t camera, const QUuid& recorder = QUuid());
    int setColor(IpCamColourBlock* colour, int32_t camera, const QUuid& recorder = QUuid());
    bool getAdvanced(IpCamAdvancedPictureBlock* picture, int32_t camera, const QUuid& recorder = QUuid());
    int setAdvanced(IpCamAdvancedPictureBlock* picture, int32_t camera, const QUuid& recorder = QUuid());
    bool getWhiteBalance(IpCamWhiteBalanceBlock* balance, int32_t camera, const QUuid& recorder = QUuid());
    int setWhiteBalance(IpCamWhiteBalanceBlock* balance, int32_t camera, const QUuid& recorder = QUuid());

    IpCamColourBlock* record() { return &colourRecord; }
    IpCamAdvancedPictureBlock* advancedRecord() { return &pictureRecord; }
    IpCamWhiteBalanceBlock* whiteBalanceRecord() { return &balanceRecord; }

private:
    IpCamColourBlock colourRecord{};
    IpCamAdvancedPictureBlock pictureRecord{};
    IpCamWhiteBalanceBlock balanceRecord{};
};
