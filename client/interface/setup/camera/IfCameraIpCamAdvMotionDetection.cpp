/*
 * Passes the caller's motion detection record to the camera service under one id for reading and
 * another for writing. The get returns only true or false, while the set hands back the command's
 * own result number.
 */
#include "interface/setup/camera/IfCameraIpCamAdvMotionDetection.h"

namespace {

constexpr int kGetMotionDetection = 165;
constexpr int kSetMotionDetection = 178;

} // namespace

bool IfCameraIpCamAdvMotionDetection::getMotionDetection(IpCamMotionDetectionBlock* motion, int32_t camera,
                                                         const QUuid& recorder) {
    return query(kGetMotionDetection, motion, camera, recorder);
}

int IfCameraIpCamAdvMotionDetection::setMotionDetection(IpCamMotionDetectionBlock* motion, int32_t camera,
                                                        const QUuid& recorder) {
    return control(kSetMotionDetection, motion, camera, recorder);
}
