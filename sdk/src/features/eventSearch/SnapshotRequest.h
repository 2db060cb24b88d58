#pragma once

#include <new>
#include <string>

#include "Device.h"
#include "KyvCode.h"
#include "SdkLog.h"
#include "SearchJob.h"
#include "SimpleAsyncSocket.h"

namespace Quor::eventsearch {

// Sends one GET of a fetch on the device's asynchronous socket, whose answer goes to a new `Handler`.
class SnapshotRequest {
public:
    // 1 sent; the socket pool's code; 0 when the fetch stopped meanwhile; 1005 without a handler.
    template <typename Handler>
    static int send(const SearchJob& job, const std::string& path) {
        Device& device = job.search().device();
        SimpleAsyncSocket* socket = nullptr;
        const int result = device.getSocketPool().acquireAsyncSocket(&socket);
        if (result != KYVCODE_S_OKAY) {
            SDK_LOG(3, &job.search().service(),
                    "function service->getDevice().acquireAsyncSocket(&sock) return ERROR(%d)", result);
            return result;
        }
        if (job.isStopping()) {
            device.releaseAsyncSocket(socket);
            return 0;
        }
        auto* handler = new (std::nothrow) Handler(job.search(), job.generation(), socket);
        if (handler == nullptr) {
            device.releaseAsyncSocket(socket);
            return KYVCODE_E_OUT_OF_MEMORY;
        }
        socket->doHttpRequest(handler, "GET", path, "");
        return KYVCODE_S_OKAY;
    }
};

} // namespace Quor::eventsearch
