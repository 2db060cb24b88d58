#include "interface/setup/camera/IfCameraIpCamAdvStream.h"

namespace {

constexpr int kGet = 171;
constexpr int kSet = 184;
constexpr int32_t kSelector = 1;

} // namespace

void IfCameraIpCamAdvStream::getStream(CameraStreamBlock* streams, int32_t camera, const QUuid& recorder) {
    control(kGet, streams, camera, recorder);
}

int IfCameraIpCamAdvStream::setStream(CameraStreamBlock* streams, int32_t camera, const QUuid& recorder) {
    if (streams != nullptr) {
        streams->selector = kSelector;
    }
    return control(kSet, streams, camera, recorder);
}
