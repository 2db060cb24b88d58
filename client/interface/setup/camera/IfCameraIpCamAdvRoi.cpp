#include "interface/setup/camera/IfCameraIpCamAdvRoi.h"

namespace {

constexpr int kGet = 167;
constexpr int kSet = 180;

} // namespace

bool IfCameraIpCamAdvRoi::getRoi(IpCamRoiBlock* regions, int32_t camera, const QUuid& recorder) {
    return query(kGet, regions, camera, recorder);
}

int IfCameraIpCamAdvRoi::setRoi(IpCamRoiBlock* regions, int32_t camera, const QUuid& recorder) {
    return control(kSet, regions, camera, recorder);
}
