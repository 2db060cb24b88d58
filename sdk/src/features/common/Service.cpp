#include "Service.h"

#include "ConsoleTrace.h"
#include "HandlerCallScope.h"
#include "KyvCode.h"

namespace Quor {

namespace {
// Shared by devices and services; 0 to 12 stay free for routing notifications by class.
// Atomic, so that services built on several threads at once get distinct ids.
std::atomic<int32_t> nextSerialId{13};
} // namespace

Service::Service(KyvMessageHandler messageHandler, Device* device, int32_t classId)
    : messageHandler_(messageHandler), device_(device), classId_(classId),
      serialId_(nextSerialId.fetch_add(1)) {}

Service::~Service() {
    // A tool service lives on after its close; one destroyed unclosed is worth a trace.
    int32_t status = getStatusFlag();
    if (classId_ == ServiceClassId::kTool && status != SERVICE_STATUS_FLAG_CLOSE)
        ConsoleTrace::print("%d error service flag!=SERVICE_STATUS_FLAG_CLOSE \n", status);
}

int32_t Service::peekNextSerialId() {
    return nextSerialId.load();
}

int Service::openService() {
    return 1003;
}

int Service::closeService() {
    return 1003;
}

int Service::postEvent(int32_t event, void* data, int32_t code) {
    return callHandler(reinterpret_cast<KyvHandle>(device_), reinterpret_cast<KyvHandle>(this), event, data,
                       code);
}

int Service::callHandler(KyvHandle device, KyvHandle service, int32_t event, void* data, int32_t code) {
    KyvMessageHandler handler = messageHandler_.load();
    if (handler == nullptr)
        return 0;
    HandlerCallScope scope;
    return handler(device, service, event, data, code);
}

// An option a service does not know answers 1004 on every service and on a device, so that a caller can
// tell "no such option" from a result of the service's own.
int Service::control(int32_t, intptr_t, intptr_t) {
    return KYVCODE_E_INVALID_PARAMETER;
}

int Service::getInfo(int32_t, intptr_t, intptr_t) {
    return KYVCODE_E_INVALID_PARAMETER;
}

int Service::setInfo(int32_t, intptr_t, intptr_t) {
    return KYVCODE_E_INVALID_PARAMETER;
}

void Service::onNotify(int32_t, const char*, int32_t) {}

int Service::connectionCount() const {
    return 0;
}

void Service::incrementConnectionCount() {}

void Service::decrementConnectionCount() {}

} // namespace Quor
