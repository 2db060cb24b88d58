#include "interface/setup/camera/IfCameraIpCamAdvPrivacyMask.h"

namespace {

constexpr int kGet = 163;
constexpr int kSet = 176;

} // namespace

bool IfCameraIpCamAdvPrivacyMask::getPrivacyMask(IpCamPrivacyMaskBlock* masks, int32_t camera,
                                                 const QUuid& recorder) {
    return query(kGet, masks, camera, recorder);
}

int IfCameraIpCamAdvPrivacyMask::setPrivacyMask(IpCamPrivacyMaskBlock* masks, int32_t camera,
                                                const QUuid& recorder) {
    return control(kSet, masks, camera, recorder);
}
