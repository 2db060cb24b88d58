/*
 * Requests a recorder's capacity through a record that the constructor links to two arrays of this
 * object. The command's result is not reported, so getData alone does not tell whether a request
 * succeeded.
 */
#include "interface/setup/camera/IfCameraIpCamStatus.h"

#include "core/ServiceNumbers.h"

namespace {

constexpr int kCapacityAction = 84;

} // namespace

IfCameraIpCamStatus::IfCameraIpCamStatus() : capacityRecord(&capacity) {
    capacity = CameraCapacityRecord{0, usedPixels.data(), totalPixels.data()};
}

IfCameraIpCamStatus::~IfCameraIpCamStatus() = default;

void IfCameraIpCamStatus::getCapacity(const QUuid& recorder) {
    if (capacityRecord == nullptr) {
        return;
    }
    capacityRecord->count = kSlots;
    runCommand(recorder, kOpControl, kCameraService, kCapacityAction, capacityRecord, nullptr, 0);
}
