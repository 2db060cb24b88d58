/*
 * Reads and writes the address settings of one camera found by the recorder's search, as two
 * options of the same service that differ only in the option number and the form of the result.
 */
#include "interface/setup/camera/IfCameraIpCamActiveIp.h"

namespace {

constexpr int kActiveIpSearchService = 12;
constexpr int kActiveIpGetOption = 151;
constexpr int kActiveIpSetOption = 152;

} // namespace

IfCameraIpCamActiveIp::IfCameraIpCamActiveIp() = default;

bool IfCameraIpCamActiveIp::getActiveIp(IpCamActiveIpRequest* target, int32_t cameraIndex, const QUuid& recorder) {
    if (target == nullptr) {
        return false;
    }
    // The command takes the index by address, so it is kept in a member; a null target returns
    // before this changes.
    requestedCamera = cameraIndex;
    return runCommand(recorder, kOpControl, kActiveIpSearchService, kActiveIpGetOption, &requestedCamera, target, 0) == 1;
}

int IfCameraIpCamActiveIp::setActiveIp(IpCamActiveIpRequest* target, int32_t cameraIndex, const QUuid& recorder) {
    if (target == nullptr) {
        return 0;
    }
    requestedCamera = cameraIndex;
    return runCommand(recorder, kOpControl, kActiveIpSearchService, kActiveIpSetOption, &requestedCamera, target, 0);
}
