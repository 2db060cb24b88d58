#include "interface/setup/camera/IfCameraIpCamAdvMotionDetection.h"

namespace {

constexpr int kGet = 165;
constexpr int kSet = 178;

} // namespace

bool IfCameraIpCamAdvMotionDetection::getMotionDetection(IpCamMotionDetectionBlock* motion, int32_t camera,
                                                         const QUuid& recorder) {
    return query(kGet, motion, camera, recorder);
}

int IfCameraIpCamAdvMotionDetection::setMotionDetection(IpCamMotionDetectionBlock* motion, int32_t camera,
                                                        const QUuid& recorder) {
    return control(kSet, motion, camera, recorder);
}
