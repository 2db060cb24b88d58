// The library's exported functions: argument checks, call traces, and hand-off to devices and services.
#include "QuorSDK.h"

#include <memory>
#include <new>
#include <string>

#include "CompletionPool.h"
#include "Device.h"
#include "DeviceInfo.h"
#include "DeviceReaper.h"
#include "DeviceSearch.h"
#include "ExportTrace.h"
#include "HandlerCallScope.h"
#include "PuxAudioCodec.h"
#include "SdkLog.h"
#include "Service.h"
#include "SimpleSocket.h"
#include "ThreadPool.h"
#include "generic/http_Socket/RecvHandlerPool.h"
#include "generic/http_Socket/SockHandlerPool.h"
#include "generic/mediaCodec/VideoDecoderPlugins.h"

using Quor::Device;
using Quor::DeviceInfo;
using Quor::DeviceReaper;
using Quor::DeviceSearch;
using Quor::ExportTrace;
using Quor::HandlerCallScope;
using Quor::RecvHandlerPool;
using Quor::SdkLog;
using Quor::Service;
using Quor::SimpleSocket;
using Quor::SockHandlerPool;
using Quor::ThreadPool;
using Quor::VideoDecoderPlugins;

namespace {

// Every handle is the address of a Service; a device handle is a Device's.
Service* serviceOf(KyvHandle handle) {
    return static_cast<Service*>(handle);
}
// The cast goes through Service because a void pointer may only be turned back into the pointer
// type it was made from. Nothing is checked at run time, so the handle must be a device's, not a
// plain service's.
Device* deviceOf(KyvHandle handle) {
    return static_cast<Device*>(serviceOf(handle));
}
// A Device passed here is first converted to its Service base, which is the address serviceOf and
// deviceOf count on.
KyvHandle handleOf(Service* service) {
    return static_cast<KyvHandle>(service);
}

// Any answer to "/webFile.txt" proves a recorder's web server; the body is not looked at.
int probeWebFile(const DeviceInfo& info) {
    // The socket serves this one probe and is destroyed on every way out.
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
    // Declared first, here and in every other export, so that it outlives the other locals and its
    // scope spans the whole call.
    ExportTrace trace(__func__);
    // The worker pool comes first: when it fails, neither the decoders nor the audio codec have
    // been set up and nothing has to be undone.
    int result = ThreadPool::instance().startWork(1);
    if (result != KYVCODE_S_OKAY) {
        SDK_LOG(3, nullptr, "function ThreadPool::instance().startWork() return ERROR(%d)", result);
        return result;
    }
    // From here on the answer is okay whatever the next two calls do.
    VideoDecoderPlugins::loadVideoDecoders();
    PUX_AudioCodecInit(0);
    return KYVCODE_S_OKAY;
}

// Takes down what kyvInitialize set up and what devices have used since: deferred devices, then
// the network side, then decoders and audio codec, and the thread pools last. No step can stop the
// sequence, and the result is okay in every case.
int kyvRelease(void) {
    ExportTrace trace(__func__);
    // Devices released from inside their events go first, while everything they use still runs.
    DeviceReaper::instance().drain();
    // Receive threads are joined; connections still open are closed and destroyed.
    RecvHandlerPool::destroyAll();
    SockHandlerPool::release();
    VideoDecoderPlugins::unloadVideoDecoders();
    PUX_AudioCodecClose(0);
    // Workers finish the item in hand; items still queued are destroyed without running.
    ThreadPool::release();
    // The completion threads end too; the next kyvInitialize's first device starts them again.
    platform::CompletionPool::shutdown();
    return KYVCODE_S_OKAY;
}

// `*out` is set to null before anything can fail, so after an error the application holds no
// half-made handle. Only `out` is checked here; the remaining arguments go to Device::Create.
int kyvInitializeDevice(KyvHandle* out, const char* ip, int32_t port, const char* user, const char* pass,
                        int32_t /*reserved*/, int32_t timeout, KyvMessageHandler messageHandler) {
    ExportTrace trace(__func__);
    if (out == nullptr)
        return KYVCODE_E_INVALID_PARAMETER;
    *out = nullptr;
    // The device is created into a local and stored through handleOf afterwards. Writing a Device
    // pointer straight into `*out` would skip the conversion to Service that every later call
    // relies on.
    Device* device = nullptr;
    // Only the low 16 bits of the port count: 80 stays 80, and 65616 becomes 80 too.
    int result = Device::Create(&device, ip, static_cast<uint16_t>(port & 0xFFFF), user, pass, timeout,
                                messageHandler);
    if (result != KYVCODE_S_OKAY) {
        SDK_LOG(
            3, nullptr,
            "function Device::Create((Device**)out, ip, port, user, pass, timeout, messageHandler) return "
            "ERROR(%d)",
            result);
        return result;
    }
    *out = handleOf(device);
    return KYVCODE_S_OKAY;
}

// Okay means the release was accepted, not that the device is already gone: from inside an event
// it is only handed to the reaper, which kyvRelease drains at the latest. In both cases the
// application must not use the handle again.
int kyvReleaseDevice(KyvHandle device) {
    ExportTrace trace(__func__);
    if (device == nullptr)
        return KYVCODE_E_INVALID_DEVICE_HANDLE;
    // Inside an event the release would wait for that event's own delivery to end.
    if (HandlerCallScope::active())
        DeviceReaper::instance().releaseLater(deviceOf(device));
    else
        Device::Destroy(deviceOf(device));
    return KYVCODE_S_OKAY;
}

int kyvGetDeviceInfo(void** out, KyvHandle device, uint32_t type) {
    ExportTrace trace(__func__);
    if (out == nullptr)
        return KYVCODE_E_INVALID_PARAMETER;
    *out = nullptr;
    if (device == nullptr)
        return KYVCODE_E_INVALID_DEVICE_HANDLE;
    // The pointer is passed on as it comes, with no copy made here. A null is taken to mean that
    // `type` names no field, hence the invalid parameter.
    void* field = deviceOf(device)->getDeviceInfoField(type);
    if (field == nullptr)
        return KYVCODE_E_INVALID_PARAMETER;
    *out = field;
    return KYVCODE_S_OKAY;
}

// Needs no device handle: a temporary DeviceInfo is filled and used for one request. `mode`
// decides only whether the user and password are compulsory, which they are for 1.
int kyvCheckDevice(const char* ip, int32_t port, const char* user, const char* pass, int32_t timeout,
                   int32_t mode) {
    ExportTrace trace(__func__);
    if (ip == nullptr || (mode == 1 && (user == nullptr || pass == nullptr)))
        return KYVCODE_E_INVALID_PARAMETER;
    DeviceInfo info;
    info.ip = ip;
    info.port = port & 0xFFFF;
    // Outside mode 1 these may be null, and a string must not be assigned from a null pointer, so
    // they become empty.
    info.user = user ? user : "";
    info.pass = pass ? pass : "";
    info.timeout = timeout;
    return probeWebFile(info);
}

// Works like kyvInitializeDevice: `*out` is null until the service exists, and the handle is made
// from a Service pointer. The device that opens a service is also the one that has to close it.
int kyvOpenService(KyvHandle* out, KyvHandle device, int32_t serviceType, KyvMessageHandler messageHandler) {
    ExportTrace trace(__func__);
    if (out == nullptr)
        return KYVCODE_E_INVALID_PARAMETER;
    *out = nullptr;
    if (device == nullptr)
        return KYVCODE_E_INVALID_DEVICE_HANDLE;
    Device* deviceObj = deviceOf(device);
    Service* service = nullptr;
    int result = deviceObj->openService(&service, serviceType, messageHandler);
    if (result != KYVCODE_S_OKAY) {
        SDK_LOG(
            3, deviceObj,
            "function deviceObj->openService((Service**)out, serviceType, messageHandler) return ERROR(%d)",
            result);
        return result;
    }
    *out = handleOf(service);
    return KYVCODE_S_OKAY;
}

// Takes both handles because the closing is done by the device. The device is checked first, so
// when both are null the device error is returned.
int kyvCloseService(KyvHandle device, KyvHandle service) {
    ExportTrace trace(__func__);
    if (device == nullptr)
        return KYVCODE_E_INVALID_DEVICE_HANDLE;
    if (service == nullptr)
        return KYVCODE_E_INVALID_SERVICE_HANDLE;
    Device* deviceObj = deviceOf(device);
    int result = deviceObj->closeService(serviceOf(service));
    if (result != KYVCODE_S_OKAY)
        SDK_LOG(3, deviceObj, "function deviceObj->closeService((Service*)service) return ERROR(%d)", result);
    return result;
}

int kyvControl(KyvHandle service, int32_t option, intptr_t parameter1, intptr_t parameter2) {
    ExportTrace trace(__func__);
    if (service == nullptr)
        return KYVCODE_E_INVALID_SERVICE_HANDLE;
    Service* serviceObj = serviceOf(service);
    // This option is answered here for all services and never reaches their control(); the two
    // parameters are ignored.
    if (option == KYVOPT_CHECK_ALIVE) {
        int alive = serviceObj->getDevice().isAlive();
        if (alive == KYVCODE_S_OKAY)
            return KYVCODE_S_OKAY;
        // The exact code goes only to the log. A NewDevice that lost its login answers
        // KYVCODE_E_FAILURE, for example, yet the application sees KYVCODE_E_NETWORK_DISCONNECT,
        // as for every other cause.
        SDK_LOG(3, serviceObj, "function serviceObj->getDevice().isAlive() return ERROR(%d)", alive);
        return KYVCODE_E_NETWORK_DISCONNECT;
    }
    // What the two parameters mean depends on the option, so they are passed on unread, pointers
    // included.
    int result = serviceObj->control(option, parameter1, parameter2);
    if (result != KYVCODE_S_OKAY)
        SDK_LOG(3, serviceObj,
                "function (KyvCode)serviceObj->control(option, parameter1, parameter2) return ERROR(%d)",
                result);
    return result;
}

int kyvGetInfo(KyvHandle service, int32_t option, intptr_t parameter1, intptr_t parameter2) {
    ExportTrace trace(__func__);
    if (service == nullptr)
        return KYVCODE_E_INVALID_SERVICE_HANDLE;
    Service* serviceObj = serviceOf(service);
    // Unlike kyvControl, no option is handled here: each goes to the service, and its code is
    // returned unchanged after logging.
    int result = serviceObj->getInfo(option, parameter1, parameter2);
    if (result != KYVCODE_S_OKAY)
        SDK_LOG(3, serviceObj,
                "function (KyvCode)serviceObj->getInfo(option, parameter1, parameter2) return ERROR(%d)",
                result);
    return result;
}

int kyvSetInfo(KyvHandle service, int32_t option, intptr_t parameter1, intptr_t parameter2) {
    ExportTrace trace(__func__);
    if (service == nullptr)
        return KYVCODE_E_INVALID_SERVICE_HANDLE;
    Service* serviceObj = serviceOf(service);
    // Same path as kyvGetInfo, with the service alone judging the option and its parameters.
    int result = serviceObj->setInfo(option, parameter1, parameter2);
    if (result != KYVCODE_S_OKAY)
        SDK_LOG(3, serviceObj,
                "function (KyvCode)serviceObj->setInfo(option, parameter1, parameter2) return ERROR(%d)",
                result);
    return result;
}

int kyvSetLogTarget(int32_t type, const char* path) {
    ExportTrace trace(__func__);
    // A failure is only returned, not logged, here and in the two functions below.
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

int KyvStartDeviceSearch(KyvHandle* out, KyvMessageHandler messageHandler) {
    ExportTrace trace(__func__);
    // Both arguments reach DeviceSearch as given, and its code is returned without a log line.
    return DeviceSearch::start(out, messageHandler);
}

int KyvStopDeviceSearch(KyvHandle search) {
    ExportTrace trace(__func__);
    // Expects the handle that KyvStartDeviceSearch stored; it is passed on without a cast.
    return DeviceSearch::stop(search);
}

} // extern "C"
