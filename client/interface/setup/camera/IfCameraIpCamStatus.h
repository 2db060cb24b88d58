#pragma once

#include <QUuid>

#include <array>
#include <cstdint>

#include "QuorSetting.h"
#include "interface/setup/common/IfFacadeRequest.h"

// The IP-camera capacity of a recorder (control 84 on the camera service): element 0 of the first array is
// the pixel count in use, element 0 of the second the total pixel count that the recorder accepts for IP
// cameras. GUI thread, synchronous.
class IfCameraIpCamStatus : public IfFacadeRequest {
public:
    static constexpr int kSlots = 10;

    IfCameraIpCamStatus();
    ~IfCameraIpCamStatus() override;

    // The room of both arrays (10) into the record, then the request; nothing without a record.
    void getCapacity(const QUuid& recorder = QUuid());

    CameraCapacityRecord* getData() { return capacityRecord; }

private:
    CameraCapacityRecord* capacityRecord = nullptr;
    CameraCapacityRecord capacity{};
    std::array<int32_t, kSlots> usedPixels{};
    std::array<int32_t, kSlots> totalPixels{};
};
