/*
 * Carries the caller's privacy mask record to and from the camera, all masks in one request, so
 * changing a single mask means sending the others with it.
 */
#include "interface/setup/camera/IfCameraIpCamAdvPrivacyMask.h"

namespace {

constexpr int kGetPrivacyMask = 163;
constexpr int kSetPrivacyMask = 176;

} // namespace

bool IfCameraIpCamAdvPrivacyMask::getPrivacyMask(IpCamPrivacyMaskBlock* masks, int32_t camera,
                                                 const QUuid& recorder) {
    return query(kGetPrivacyMask, masks, camera, recorder);
}

int IfCameraIpCamAdvPrivacyMask::setPrivacyMask(IpCamPrivacyMaskBlock* masks, int32_t camera,
                                                const QUuid& recorder) {
    return control(kSetPrivacyMask, masks, camera, recorder);
}
