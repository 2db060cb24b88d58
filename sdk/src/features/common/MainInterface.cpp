// The library's exported functions: argument checks, call traces, and hand-off to devices and services.
#include "QuorSDK.h"

#include <memory>
#include <new>
#include <string>

#include "DeviceInfo.h"
#include "ExportTrace.h"
#include "SdkLog.h"
#include "Service.h"
#include "ServiceFactory.h"
#include "SimpleSocket.h"
#include "ThreadPool.h"
#include "generic/http_Socket/RecvHandlerPool.h"

using Quor::DeviceInfo;
using Quor::ExportTrace;
using Quor::RecvHandlerPool;
using Quor::SdkLog;
using Quor::Service;
using Quor::ServiceFactory;
using Quor::SimpleSocket;
using Quor::ThreadPool;

namespace {

Service* serviceOf(KyvHandle handle) { return static_cast<Service*>(handle); }

// Any answer to "/webFile.txt" proves a recorder's web server; the body is not looked at.
int probeWebFile(const DeviceInfo& info) {
    std::unique_ptr<SimpleSocket> socket(new (std::nothrow) SimpleSocket());
    if (!socket)
        return KYVCODE_E_OUT_OF_MEMORY;
    int result = socket->connect(info);
    if (result != KYVCODE_S_OKAY)
        return result;
    return socket->doHttpRequest("GET", "/webFile.txt", std::string(), nullptr, nullptr);
}

} // namespace

extern "C" {

int kyvInitialize(void) {
    ExportTrace trace(__func__);
    int result = ThreadPool::instance().startWork(1);
    if (result != KYVCODE_S_OKAY) {
        SDK_LOG(3, nullptr, "function ThreadPool::instance().startWork() return ERROR(%d)", result);
        return result;
    }
    return KYVCODE_S_OKAY;
}

int kyvRelease(void) {
    ExportTrace trace(__func__);
    // Receive threads are joined; connections still open are closed and destroyed.
    RecvHandlerPool::destroyAll();
    // Workers finish the item in hand; items still queued are destroyed without running.
    ThreadPool::release();
    return KYVCODE_S_OKAY;
}

int kyvInitializeDevice(KyvHandle* out, const char* ip, int32_t port, const char* user, const char* pass,
                        int32_t /*reserved*/, int32_t timeout, KyvMessageHandler messageHandler) {
    ExportTrace trace(__func__);
    if (out == nullptr)
        return KYVCODE_E_INVALID_PARAMETER;
    *out = nullptr;
    (void)ip, (void)port, (void)user, (void)pass, (void)timeout, (void)messageHandler;
    return KYVCODE_E_NOT_SUPPORTED;
}

int kyvReleaseDevice(KyvHandle device) {
    ExportTrace trace(__func__);
    if (device == nullptr)
        return KYVCODE_E_INVALID_DEVICE_HANDLE;
    return KYVCODE_E_NOT_SUPPORTED;
}

int kyvGetDeviceInfo(void** out, KyvHandle device, uint32_t /*type*/) {
    ExportTrace trace(__func__);
    if (out == nullptr)
        return KYVCODE_E_INVALID_PARAMETER;
    *out = nullptr;
    if (device == nullptr)
        return KYVCODE_E_INVALID_DEVICE_HANDLE;
    return KYVCODE_E_INVALID_PARAMETER;
}

int kyvCheckDevice(const char* ip, int32_t port, const char* user, const char* pass, int32_t timeout,
                   int32_t mode) {
    ExportTrace trace(__func__);
    if (ip == nullptr || (mode == 1 && (user == nullptr || pass == nullptr)))
        return KYVCODE_E_INVALID_PARAMETER;
    DeviceInfo info;
    info.ip = ip;
    info.port = port & 0xFFFF;
    info.user = user ? user : "";
    info.pass = pass ? pass : "";
    info.timeout = timeout;
    return probeWebFile(info);
}

int kyvOpenService(KyvHandle* out, KyvHandle device, int32_t serviceType, KyvMessageHandler /*messageHandler*/) {
    ExportTrace trace(__func__);
    if (out == nullptr)
        return KYVCODE_E_INVALID_PARAMETER;
    *out = nullptr;
    if (device == nullptr)
        return KYVCODE_E_INVALID_DEVICE_HANDLE;
    if (!ServiceFactory::isServiceType(serviceType))
        return 0;
    return KYVCODE_E_NOT_SUPPORTED;
}

int kyvCloseService(KyvHandle device, KyvHandle service) {
    ExportTrace trace(__func__);
    if (device == nullptr)
        return KYVCODE_E_INVALID_DEVICE_HANDLE;
    if (service == nullptr)
        return KYVCODE_E_INVALID_SERVICE_HANDLE;
    return KYVCODE_E_INVALID_SERVICE_HANDLE;
}

int kyvControl(KyvHandle service, int32_t option, intptr_t parameter1, intptr_t parameter2) {
    ExportTrace trace(__func__);
    if (service == nullptr)
        return KYVCODE_E_INVALID_SERVICE_HANDLE;
    Service* serviceObj = serviceOf(service);
    int result = serviceObj->control(option, parameter1, parameter2);
    if (result != KYVCODE_S_OKAY)
        SDK_LOG(3, serviceObj,
                "function (KyvCode)serviceObj->control(option, parameter1, parameter2) return ERROR(%d)", result);
    return result;
}

int kyvGetInfo(KyvHandle service, int32_t option, intptr_t parameter1, intptr_t parameter2) {
    ExportTrace trace(__func__);
    if (service == nullptr)
        return KYVCODE_E_INVALID_SERVICE_HANDLE;
    Service* serviceObj = serviceOf(service);
    int result = serviceObj->getInfo(option, parameter1, parameter2);
    if (result != KYVCODE_S_OKAY)
        SDK_LOG(3, serviceObj,
                "function (KyvCode)serviceObj->getInfo(option, parameter1, parameter2) return ERROR(%d)", result);
    return result;
}

int kyvSetInfo(KyvHandle service, int32_t option, intptr_t parameter1, intptr_t parameter2) {
    ExportTrace trace(__func__);
    if (service == nullptr)
        return KYVCODE_E_INVALID_SERVICE_HANDLE;
    Service* serviceObj = serviceOf(service);
    int result = serviceObj->setInfo(option, parameter1, parameter2);
    if (result != KYVCODE_S_OKAY)
        SDK_LOG(3, serviceObj,
                "function (KyvCode)serviceObj->setInfo(option, parameter1, parameter2) return ERROR(%d)", result);
    return result;
}

int kyvSetLogTarget(int32_t type, const char* path) {
    ExportTrace trace(__func__);
    return SdkLog::setTarget(type, path);
}

int kyvStartLog(uint32_t module, uint32_t level) {
    ExportTrace trace(__func__);
    return SdkLog::start(module, level);
}

int kyvStopLog(uint32_t module) {
    ExportTrace trace(__func__);
    return SdkLog::stop(module);
}

int KyvStartDeviceSearch(KyvHandle* out, KyvMessageHandler /*messageHandler*/) {
    ExportTrace trace(__func__);
    if (out == nullptr)
        return KYVCODE_E_INVALID_PARAMETER;
    *out = nullptr;
    return KYVCODE_E_NOT_SUPPORTED;
}

int KyvStopDeviceSearch(KyvHandle search) {
    ExportTrace trace(__func__);
    if (search == nullptr)
        return KYVCODE_E_INVALID_DEVICE_SEARCH_HANDLE;
    return KYVCODE_E_NOT_SUPPORTED;
}

} // extern "C"
