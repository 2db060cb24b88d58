#include "interface/setup/camera/IfCameraIpCamAdvMfz.h"

namespace {

constexpr int kGetMfz = 166;
constexpr int kSetMfz = 179;

} // namespace

bool IfCameraIpCamAdvMfz::getMfz(IpCamFocusZoomBlock* lens, int32_t camera, const QUuid& recorder) {
    return query(kGetMfz, lens, camera, recorder);
}

int IfCameraIpCamAdvMfz::setMfz(IpCamFocusZoomBlock* lens, int32_t camera, const QUuid& recorder) {
    return control(kSetMfz, lens, camera, recorder);
}
