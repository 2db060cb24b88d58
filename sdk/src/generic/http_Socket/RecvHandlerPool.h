#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <string>

#include "Mutex.h"
#include "SimpleSingleton.h"

namespace Quor {

class HttpConnection;
class ReceiveThread;
class SocketHandler;

// The process-wide owner of the media connections' socket handlers: connections are grouped by a
// caller's key, at most 64 to a handler, and each handler has a receive thread of its own on
// which all events of its connections arrive.
class RecvHandlerPool : public SimpleSingleton<RecvHandlerPool> {
public:
    struct ConnectionRequest {
        std::string host;
        uint16_t port = 0;
        std::string mode;
        // The caller's content buffer, or null and 0 for one of the connection's own.
        char* contentBuffer = nullptr;
        size_t contentSize = 0;
        int32_t timeout = 0;
        // Kind number x 1000 + 1 + a spreading value.
        int32_t groupKey = 0;
        // The pass time-out of a receive thread created for this request.
        long pollSeconds = 0;
        long pollMicroseconds = 0;
    };

    RecvHandlerPool();
    // Stops and joins every receive thread, then destroys the handlers with the connections they
    // still hold (a connection whose owner deletes it is let go instead).
    ~RecvHandlerPool();
    RecvHandlerPool(const RecvHandlerPool&) = delete;
    RecvHandlerPool& operator=(const RecvHandlerPool&) = delete;

    static RecvHandlerPool& getInstance() { return instance(); }
    // Destroys the pool (the next getInstance makes a new one); always 1.
    static int destroyAll();

    // A new connection, already handed to a handler and connecting; null when no thread or memory
    // could be had.
    HttpConnection* createConnection(const ConnectionRequest& request);
    // 1 when the connection will be closed and destroyed on its receive thread (event 7 follows
    // when an upper link is set); 0 when the pool does not know it, or its owner deletes it and
    // its handler has let go of it already.
    int removeConnection(HttpConnection* connection);
    // 1 when a handler holds the connection or is about to take it in, and no close is requested.
    int hasConnection(const HttpConnection* connection);
    // 1 when a handler holds the connection; the connection is not changed.
    int releaseConnection(const HttpConnection* connection);

    size_t groupCount() const;

private:
    struct Group;

    Group* findGroup(int32_t key);
    Group* createGroup(const ConnectionRequest& request);
    std::list<std::shared_ptr<Group>> groupsSnapshot() const;

    mutable Mutex mutex_;
    std::list<std::shared_ptr<Group>> groups_;
};

} // namespace Quor
