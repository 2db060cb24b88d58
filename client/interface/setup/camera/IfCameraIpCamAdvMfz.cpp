#include "interface/setup/camera/IfCameraIpCamAdvMfz.h"

namespace {

constexpr int kGet = 166;
constexpr int kSet = 179;

} // namespace

bool IfCameraIpCamAdvMfz::getMfz(IpCamFocusZoomBlock* lens, int32_t camera, const QUuid& recorder) {
    return query(kGet, lens, camera, recorder);
}

int IfCameraIpCamAdvMfz::setMfz(IpCamFocusZoomBlock* lens, int32_t camera, const QUuid& recorder) {
    return control(kSet, lens, camera, recorder);
}
