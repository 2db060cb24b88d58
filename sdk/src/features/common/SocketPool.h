#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>

#include "DeviceInfo.h"
#include "SimpleAsyncSocket.h"
#include "SimpleSocket.h"

namespace Quor {

class Service;

// A device's connections: one blocking socket and one asynchronous socket, each created on first use, kept
// open between requests and reconnected after a failure. Callers wait while a socket is in use, so every
// request of a device runs after the previous one.
class SocketPool {
public:
    // `info` is the device's own record, read at every acquire so that a new credential applies at once.
    explicit SocketPool(const DeviceInfo& info, const Service* logOwner = nullptr);
    ~SocketPool();
    SocketPool(const SocketPool&) = delete;
    SocketPool& operator=(const SocketPool&) = delete;

    // Waits while the socket is in use, connects it when needed. 1, 1004 for a null `socket`, 1005, or the
    // connect code.
    int acquireSocket(SimpleSocket** socket);
    // 1, or 1004 when `socket` is not the one in use.
    int releaseSocket(SimpleSocket* socket);
    // The same for the asynchronous socket. Its user gives it back once its handler has seen the answer's
    // end or failure, also from within that handler.
    int acquireAsyncSocket(SimpleAsyncSocket** socket);
    int releaseAsyncSocket(SimpleAsyncSocket* socket);
    // 1 for status 200, 4001000 + status for any other complete answer (its content still delivered), or
    // the socket's failure code. A deadline bounds the wait for the socket, its reconnect and the exchange:
    // 4000007 when it passes first.
    int doHttpRequest(const std::string& method, const std::string& url, const std::string& content,
                      std::string* responseHeader, std::string* responseContent,
                      SimpleSocket::Clock::time_point deadline = SimpleSocket::kNoDeadline);
    // Ends both pooled connections without taking them out of use: a request in progress fails with a
    // network code (an asynchronous one through its handler), and the next acquire reconnects.
    void closeAllSockets();

private:
    // One kind of pooled socket: capacity one.
    template <class Socket> struct Slot {
        std::unique_ptr<Socket> socket;
        int created = 0;
        int inUse = 0;
        std::mutex mutex;
        std::condition_variable released;
    };

    template <class Socket>
    int acquire(Slot<Socket>& slot, Socket** out, SimpleSocket::Clock::time_point deadline);
    // The asynchronous socket's connect takes no deadline: no caller of it has one.
    template <class Socket> int connectSocket(Socket& socket, SimpleSocket::Clock::time_point deadline);
    template <class Socket> int release(Slot<Socket>& slot, Socket* socket);
    template <class Socket> void abort(Slot<Socket>& slot);
    template <class Socket> void destroy(Slot<Socket>& slot);

    const DeviceInfo& info_;
    const Service* logOwner_;
    Slot<SimpleSocket> blocking_;
    Slot<SimpleAsyncSocket> async_;
};

} // namespace Quor
