/*
 * Passes a camera's stream block through the inherited control call, under action 171 to read it
 * and 184 to write it.
 */
#include "interface/setup/camera/IfCameraIpCamAdvStream.h"

namespace {

constexpr int kGetStream = 171;
constexpr int kSetStream = 184;
constexpr int32_t kStreamSelector = 1;

} // namespace

void IfCameraIpCamAdvStream::getStream(CameraStreamBlock* streams, int32_t camera, const QUuid& recorder) {
    control(kGetStream, streams, camera, recorder);
}

int IfCameraIpCamAdvStream::setStream(CameraStreamBlock* streams, int32_t camera, const QUuid& recorder) {
    // A null block only skips the selector; the request is still made with it.
    if (streams != nullptr) {
        streams->selector = kStreamSelector;
    }
    return control(kSetStream, streams, camera, recorder);
}
