/*
 * Reads and writes a camera's picture levels through two inherited calls: the get returns
 * clearedQuery's bool as it is, and the set hands control's int result back to the caller
 * unchanged.
 */
#include "interface/setup/camera/IfCameraIpCamAdvVideoAdjust.h"

namespace {

constexpr int kGetVideoAdjust = 170;
constexpr int kSetVideoAdjust = 183;

} // namespace

bool IfCameraIpCamAdvVideoAdjust::getVideoAdjust(CameraVideoAdjustBlock* levels, int32_t camera,
                                                 const QUuid& recorder) {
    return clearedQuery(kGetVideoAdjust, levels, camera, recorder);
}

int IfCameraIpCamAdvVideoAdjust::setVideoAdjust(CameraVideoAdjustBlock* levels, int32_t camera,
                                                const QUuid& recorder) {
    return control(kSetVideoAdjust, levels, camera, recorder);
}
