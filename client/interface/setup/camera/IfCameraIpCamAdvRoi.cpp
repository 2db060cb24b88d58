/*
 * Reads and writes the regions of interest as one record, with the get reporting success and the
 * set the command's result.
 */
#include "interface/setup/camera/IfCameraIpCamAdvRoi.h"

namespace {

constexpr int kGetRoi = 167;
constexpr int kSetRoi = 180;

} // namespace

bool IfCameraIpCamAdvRoi::getRoi(IpCamRoiBlock* regions, int32_t camera, const QUuid& recorder) {
    return query(kGetRoi, regions, camera, recorder);
}

int IfCameraIpCamAdvRoi::setRoi(IpCamRoiBlock* regions, int32_t camera, const QUuid& recorder) {
    return control(kSetRoi, regions, camera, recorder);
}
