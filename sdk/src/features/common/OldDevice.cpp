/*
 * Answers 0 to every device operation without contacting the recorder; createService() leaves the
 * caller's service pointer as it was.
 */
#include "OldDevice.h"

#include <utility>

namespace Quor {

OldDevice::OldDevice(DeviceInfo info, KyvMessageHandler messageHandler)
    : Device(std::move(info), messageHandler) {}

int OldDevice::initializeDevice() {
    return 0;
}

int OldDevice::isAlive() {
    return 0;
}

int OldDevice::createService(std::unique_ptr<Service>&, int32_t, KyvMessageHandler) {
    return 0;
}

} // namespace Quor
