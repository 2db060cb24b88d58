#include "SocketPool.h"

#include <cstdint>
#include <new>

#include "KyvCode.h"
#include "SdkLog.h"
#include "Utility.h"

namespace Quor {

SocketPool::SocketPool(const DeviceInfo& info, const Service* logOwner) : info_(info), logOwner_(logOwner) {}

SocketPool::~SocketPool() {
    destroy(blocking_);
    destroy(async_);
}

int SocketPool::acquireSocket(SimpleSocket** socket) {
    return acquire(blocking_, socket);
}

int SocketPool::releaseSocket(SimpleSocket* socket) {
    return release(blocking_, socket);
}

int SocketPool::acquireAsyncSocket(SimpleAsyncSocket** socket) {
    return acquire(async_, socket);
}

int SocketPool::releaseAsyncSocket(SimpleAsyncSocket* socket) {
    return release(async_, socket);
}

void SocketPool::closeAllSockets() {
    abort(blocking_);
    abort(async_);
}

int SocketPool::doHttpRequest(const std::string& method, const std::string& url, const std::string& content,
                              std::string* responseHeader, std::string* responseContent) {
    SimpleSocket* socket = nullptr;
    int result = acquireSocket(&socket);
    if (result != KYVCODE_S_OKAY) {
        SDK_LOG(3, logOwner_, "function acquireSocket(&socket) return ERROR(%d)", result);
        return result;
    }
    result = socket->doHttpRequest(method, url, content, responseHeader, responseContent);
    if (result != KYVCODE_S_OKAY)
        SDK_LOG(
            3, logOwner_,
            "function socket->doHttpRequest(method, url, content, responseHeader, responseContent) return "
            "ERROR(%d)",
            result);
    else if (socket->getStatus() != 200)
        result = KYVCODE_E_NETWORK_HTTP_ERROR + socket->getStatus();
    releaseSocket(socket);
    return result;
}

template <class Socket> int SocketPool::acquire(Slot<Socket>& slot, Socket** out) {
    if (out == nullptr)
        return KYVCODE_E_INVALID_PARAMETER;
    std::unique_lock lock(slot.mutex);
    while (slot.inUse >= 1) {
        SDK_LOG(1, logOwner_, "all sockets acquired, waiting...");
        slot.released.wait(lock);
    }
    if (!slot.socket) {
        std::unique_ptr<Socket> created(new (std::nothrow) Socket(logOwner_));
        if (!created)
            return KYVCODE_E_OUT_OF_MEMORY;
        int result = created->connect(info_);
        if (result != KYVCODE_S_OKAY) {
            SDK_LOG(3, logOwner_, "function sock->connect(info) return ERROR(%d)", result);
            return result;
        }
        slot.socket = std::move(created);
        slot.created = 1;
    } else if (!slot.socket->isOpen()) {
        slot.socket->close();
        int result = slot.socket->connect(info_);
        if (result != KYVCODE_S_OKAY) {
            SDK_LOG(3, logOwner_, "function sock->connect(info) return ERROR(%d)", result);
            return result;
        }
    } else {
        slot.socket->updateInfo(info_);
    }
    slot.inUse = 1;
    *out = slot.socket.get();
    lock.unlock();
    SDK_LOG(1, logOwner_, "one socket giving away(%08X), total %d socks now", traceId(*out), slot.created);
    return KYVCODE_S_OKAY;
}

template <class Socket> int SocketPool::release(Slot<Socket>& slot, Socket* socket) {
    if (socket == nullptr)
        return KYVCODE_E_INVALID_PARAMETER;
    std::unique_lock lock(slot.mutex);
    if (slot.inUse == 0 || socket != slot.socket.get())
        return KYVCODE_E_INVALID_PARAMETER;
    slot.inUse = 0;
    slot.released.notify_one();
    lock.unlock();
    SDK_LOG(1, logOwner_, "one socket taking back(%08X)", traceId(socket));
    return KYVCODE_S_OKAY;
}

template <class Socket> void SocketPool::abort(Slot<Socket>& slot) {
    std::lock_guard lock(slot.mutex);
    if (slot.socket)
        slot.socket->abortConnection();
}

// The socket is destroyed outside the slot's lock: destroying the asynchronous socket waits for its last
// completion, whose handler may be giving the socket back just then.
template <class Socket> void SocketPool::destroy(Slot<Socket>& slot) {
    std::unique_lock lock(slot.mutex);
    if (slot.inUse > 0)
        SDK_LOG(5, logOwner_, "Fatal Error! %d un-released socket(s) detected", slot.inUse);
    std::unique_ptr<Socket> socket = std::move(slot.socket);
    lock.unlock();
    socket.reset();
}

} // namespace Quor
