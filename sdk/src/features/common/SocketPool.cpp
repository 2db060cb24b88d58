/*
 * Lends out a device's blocking and asynchronous sockets, each to one user at a time. acquire
 * waits on the slot's condition until inUse is 0, creates or reconnects the socket when needed and
 * marks it used; release clears the mark and wakes a waiter. doHttpRequest does the whole round of
 * acquire, exchange and release under one deadline. Each slot has its own lock, so the two kinds
 * of socket do not wait for each other here.
 */
#include "SocketPool.h"

#include <cstdint>
#include <new>
#include <type_traits>

#include "KyvCode.h"
#include "SdkLog.h"
#include "Utility.h"

namespace Quor {

// Keeps a reference to `info`, which must therefore outlive the pool.
SocketPool::SocketPool(const DeviceInfo& info, const Service* logOwner) : info_(info), logOwner_(logOwner) {}

// Done in the body, while both slots with their locks still exist for a handler that gives its
// socket back late.
SocketPool::~SocketPool() {
    destroy(blocking_);
    destroy(async_);
}

int SocketPool::acquireSocket(SimpleSocket** socket) {
    return acquire(blocking_, socket, SimpleSocket::kNoDeadline);
}

int SocketPool::releaseSocket(SimpleSocket* socket) {
    return release(blocking_, socket);
}

int SocketPool::acquireAsyncSocket(SimpleAsyncSocket** socket) {
    return acquire(async_, socket, SimpleSocket::kNoDeadline);
}

int SocketPool::releaseAsyncSocket(SimpleAsyncSocket* socket) {
    return release(async_, socket);
}

void SocketPool::closeAllSockets() {
    abort(blocking_);
    abort(async_);
}

int SocketPool::doHttpRequest(const std::string& method, const std::string& url, const std::string& content,
                              std::string* responseHeader, std::string* responseContent,
                              SimpleSocket::Clock::time_point deadline) {
    SimpleSocket* socket = nullptr;
    int result = acquire(blocking_, &socket, deadline);
    if (result != KYVCODE_S_OKAY) {
        SDK_LOG(3, logOwner_, "function acquireSocket(&socket) return ERROR(%d)", result);
        return result;
    }
    result = socket->doHttpRequest(method, url, content, responseHeader, responseContent, deadline);
    if (result != KYVCODE_S_OKAY)
        SDK_LOG(
            3, logOwner_,
            "function socket->doHttpRequest(method, url, content, responseHeader, responseContent) return "
            "ERROR(%d)",
            result);
    else if (socket->getStatus() != 200)
        result = KYVCODE_E_NETWORK_HTTP_ERROR + socket->getStatus();
    // Given back only after the status has been read, because the next user's request resets it. A
    // status of 404 has become 4001404 by now.
    releaseSocket(socket);
    return result;
}

template <class Socket>
int SocketPool::acquire(Slot<Socket>& slot, Socket** out, SimpleSocket::Clock::time_point deadline) {
    if (out == nullptr)
        return KYVCODE_E_INVALID_PARAMETER;
    std::unique_lock lock(slot.mutex);
    // Checked again after each wake-up, which may be spurious or come after another thread took
    // the socket.
    while (slot.inUse >= 1) {
        SDK_LOG(1, logOwner_, "all sockets acquired, waiting...");
        // A time-out counts only if the socket is still in use, so one given back at the last
        // moment is taken.
        if (deadline == SimpleSocket::kNoDeadline) {
            slot.released.wait(lock);
        } else if (slot.released.wait_until(lock, deadline) == std::cv_status::timeout && slot.inUse >= 1) {
            SDK_LOG(3, logOwner_, "socket still in use at the request's deadline");
            return KYVCODE_E_NETWORK_TIMEOUT;
        }
    }
    if (!slot.socket) {
        std::unique_ptr<Socket> created(new (std::nothrow) Socket(logOwner_));
        if (!created)
            return KYVCODE_E_OUT_OF_MEMORY;
        // Connected before it goes into the slot: a failed first connect leaves the slot empty and
        // unused, and the next acquire starts afresh. The slot's lock is held meanwhile, so
        // closeAllSockets waits for the connect to end.
        int result = connectSocket(*created, deadline);
        if (result != KYVCODE_S_OKAY) {
            SDK_LOG(3, logOwner_, "function sock->connect(info) return ERROR(%d)", result);
            return result;
        }
        slot.socket = std::move(created);
        slot.created = 1;
    } else if (!slot.socket->isOpen()) {
        // An aborted socket still holds its descriptor, and SimpleSocket's connect refuses to run
        // until that is closed.
        slot.socket->close();
        int result = connectSocket(*slot.socket, deadline);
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

template <class Socket> int SocketPool::connectSocket(Socket& socket, SimpleSocket::Clock::time_point deadline) {
    if constexpr (std::is_same_v<Socket, SimpleSocket>)
        return socket.connect(info_, deadline);
    else
        return socket.connect(info_);
}

template <class Socket> int SocketPool::release(Slot<Socket>& slot, Socket* socket) {
    if (socket == nullptr)
        return KYVCODE_E_INVALID_PARAMETER;
    std::unique_lock lock(slot.mutex);
    // Refuses a second release as well as a socket that is not this slot's.
    if (slot.inUse == 0 || socket != slot.socket.get())
        return KYVCODE_E_INVALID_PARAMETER;
    slot.inUse = 0;
    // One waiter is enough, since only one can have the socket.
    slot.released.notify_one();
    lock.unlock();
    SDK_LOG(1, logOwner_, "one socket taking back(%08X)", traceId(socket));
    return KYVCODE_S_OKAY;
}

// Leaves inUse alone: the current user still holds the pointer and must release it.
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
    // From here the slot holds no socket, so a release arriving during the reset below matches
    // nothing and gets KYVCODE_E_INVALID_PARAMETER instead of touching the slot.
    std::unique_ptr<Socket> socket = std::move(slot.socket);
    lock.unlock();
    socket.reset();
}

} // namespace Quor
