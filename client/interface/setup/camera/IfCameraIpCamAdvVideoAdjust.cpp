#include "interface/setup/camera/IfCameraIpCamAdvVideoAdjust.h"

namespace {

constexpr int kGet = 170;
constexpr int kSet = 183;

} // namespace

bool IfCameraIpCamAdvVideoAdjust::getVideoAdjust(CameraVideoAdjustBlock* levels, int32_t camera,
                                                 const QUuid& recorder) {
    return clearedQuery(kGet, levels, camera, recorder);
}

int IfCameraIpCamAdvVideoAdjust::setVideoAdjust(CameraVideoAdjustBlock* levels, int32_t camera,
                                                const QUuid& recorder) {
    return control(kSet, levels, camera, recorder);
}
