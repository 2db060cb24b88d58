/*
 * Reads and writes the smart stream regions as one record in the caller's memory; a null record
 * sends nothing and gives false from the get and 0 from the set.
 */
#include "interface/setup/camera/IfCameraIpCamAdvSmartStream.h"

namespace {

constexpr int kGetSmartStream = 168;
constexpr int kSetSmartStream = 181;

} // namespace

bool IfCameraIpCamAdvSmartStream::getSmartStream(IpCamSmartStreamBlock* regions, int32_t camera,
                                                 const QUuid& recorder) {
    return query(kGetSmartStream, regions, camera, recorder);
}

int IfCameraIpCamAdvSmartStream::setSmartStream(IpCamSmartStreamBlock* regions, int32_t camera,
                                                const QUuid& recorder) {
    return control(kSetSmartStream, regions, camera, recorder);
}
