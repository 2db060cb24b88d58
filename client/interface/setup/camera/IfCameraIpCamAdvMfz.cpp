/*
 * Sends the lens record to the camera or reads it back, and overrides execute to look inside each
 * outgoing request and choose how it meets a busy camera service.
 */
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

int IfCameraIpCamAdvMfz::execute(const QUuid& recorder, int op, int service, int id, intptr_t param1,
                                 intptr_t param2) {
    // Control passes the record as the second parameter, so its address arrives in param2.
    const auto* lens = reinterpret_cast<const IpCamFocusZoomBlock*>(param2);
    // Service and id are tested before the pointer is followed, because only then is it known to
    // be a lens record. A set (179) with action 1008 waits; a get (166) holding the same code does
    // not.
    const bool stop = service == kCameraService && id == kSetMfz && lens != nullptr &&
                      (lens->actionCode == kStopZoomIn || lens->actionCode == kStopZoomOut);
    if (!stop) {
        return IfCameraIpCamAdvRequest::execute(recorder, op, service, id, param1, param2);
    }
    return executeWaitingForService(recorder, op, service, id, param1, param2);
}
