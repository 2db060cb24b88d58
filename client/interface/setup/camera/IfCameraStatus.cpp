/*
 * Points a list header at a fixed table inside the object and passes that header with the command,
 * so the answer lands in entries the caller can already reach through getData.
 */
#include "interface/setup/camera/IfCameraStatus.h"

#include "core/ServiceNumbers.h"

namespace {

constexpr int kCameraStatusAction = 87;

} // namespace

IfCameraStatus::IfCameraStatus() : statusList(&statusHead) {
    resetStatus();
}

IfCameraStatus::~IfCameraStatus() = default;

void IfCameraStatus::getCameraStatus(const QUuid& recorder) {
    if (statusList == nullptr) {
        return;
    }
    runCommand(recorder, kOpControl, kCameraService, kCameraStatusAction, statusList, nullptr, 0);
}

void IfCameraStatus::resetStatus() {
    entries.fill(CameraStatusEntry{});
    for (CameraStatusEntry& entry : entries) {
        entry.cameraNumber = -1;
    }
    // Rebuilding the header would drop its table address, so the link is set again here.
    statusHead = CameraStatusList{0, 0, entries.data()};
}
