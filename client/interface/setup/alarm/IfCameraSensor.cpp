/*
 * Sends one camera's sensor and relay commands to the recorder through the inherited request(),
 * passing the camera number by address; both methods return without sending while that number is
 * negative, as it is until setSensorNumber is called.
 */
#include "interface/setup/alarm/IfCameraSensor.h"

#include <cstring>

#include "core/ServiceNumbers.h"

namespace {

constexpr int kCameraSensorStates = 88;
constexpr int kCameraRelayStates = 95;

} // namespace

IfCameraSensor::IfCameraSensor(bool keep) : IfAlarmIoRequest(keep) {}

int IfCameraSensor::getSensorStatus(const QUuid& recorder) {
    if (camera_ < 0) {
        return 0;
    }
    std::memset(record_, 0, sizeof(*record_));
    return request(recorder, kOpControl, kCameraService, kCameraSensorStates, &camera_, record_);
}

void IfCameraSensor::triggerRelay(StatusWordRecord* states, const QUuid& recorder) {
    if (camera_ < 0) {
        return;
    }
    request(recorder, kOpControl, kCameraService, kCameraRelayStates, &camera_, states);
}
