#include "interface/setup/camera/IfCameraIpCamAdvSmartStream.h"

namespace {

constexpr int kGet = 168;
constexpr int kSet = 181;

} // namespace

bool IfCameraIpCamAdvSmartStream::getSmartStream(IpCamSmartStreamBlock* regions, int32_t camera,
                                                 const QUuid& recorder) {
    return query(kGet, regions, camera, recorder);
}

int IfCameraIpCamAdvSmartStream::setSmartStream(IpCamSmartStreamBlock* regions, int32_t camera,
                                                const QUuid& recorder) {
    return control(kSet, regions, camera, recorder);
}
