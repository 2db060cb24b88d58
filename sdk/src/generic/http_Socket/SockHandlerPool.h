#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <string>

#include "HttpTool.h"
#include "SockHandler.h"
#include "SockHandlerThread.h"

namespace Quor {

struct DeviceInfo;

// The process-wide set of live-preview connection groups, keyed by a number the packets choose. Each group
// holds at most SockHandler::kMaxConnections connections and has its own thread; a key gets a further group
// only when its earlier ones are full. Groups live until release().
//
// The pool's mutex is taken last and only briefly, so that a handler event on a group's thread may ask the
// pool (findHandler) while another thread opens, closes or releases.
class SockHandlerPool {
public:
    static SockHandlerPool& getInstance();
    // Closes every connection, waits until each group is empty, joins its thread and destroys the pool;
    // the next getInstance() makes a new one.
    static void release();

    // Connects on the caller's thread; the new connection, or null when the connect failed. `timeoutSeconds`
    // is the wait time-out of a group made for it (null or below 1: 1 second).
    HttpTool* openConnection(int32_t key, const DeviceInfo& record, const int* timeoutSeconds,
                             HttpTool::Handler* handler);
    // The group that owns the connection, or null.
    SockHandler* findHandler(const HttpTool* connection);
    // 1002 when no group owns the connection.
    int sendRequest(HttpTool* connection, const char* method, const char* url, const std::string& body);
    // Detaches the handler (no event reaches it afterwards) and marks the connection for removal; with
    // wait 1 returns only once it is destroyed. 1, or 1002 when no group owns it.
    int closeConnection(HttpTool* connection, int wait);

    int groupCount(int32_t key);

    SockHandlerPool() = default;
    ~SockHandlerPool();
    SockHandlerPool(const SockHandlerPool&) = delete;
    SockHandlerPool& operator=(const SockHandlerPool&) = delete;

private:
    struct Group {
        int32_t key;
        // Declared before the thread, so that the thread is joined before its handler goes.
        std::unique_ptr<SockHandler> handler;
        std::unique_ptr<SockHandlerThread> thread;
    };

    // A group of the key with room, holding a place reserved in it; null when no thread could be made.
    SockHandler* getHandler(int32_t key, const int* timeoutSeconds);
    void releaseGroups();

    std::mutex mutex_;
    std::list<Group> groups_;
};

} // namespace Quor
