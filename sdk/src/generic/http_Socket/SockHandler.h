#pragma once

#include <atomic>
#include <cstdint>
#include <list>
#include <mutex>
#include <string>
#include <unordered_set>

#include "HttpTool.h"
#include "Mutex.h"
#include "SocketInterestSet.h"
#include "WakeEvent.h"

struct pollfd;

namespace Quor {

// One group of live-preview connections and the readiness wait over their sockets; its SockHandlerThread
// runs the passes. The group owns its connections from add() on and is the only one to destroy them. The
// lock (this Mutex) guards the lists and the interest sets.
class SockHandler : public Mutex {
public:
    static constexpr int kMaxConnections = SocketInterestSet::kCapacity;
    // A connection lost this long ago is connected again.
    static constexpr int64_t kReconnectDelaySeconds = 5;

    SockHandler();
    ~SockHandler() override;
    SockHandler(const SockHandler&) = delete;
    SockHandler& operator=(const SockHandler&) = delete;

    // Holds a place for a connection that is being connected, so that openers working at the same time
    // never put more than kMaxConnections into one group. False when the group is full.
    bool reserve();
    void cancelReservation();
    // Turns a reservation into a pending connection.
    void add(HttpTool* connection);

    // 1, 4000008 for a connection without socket, or the build's failure.
    int sendRequest(HttpTool* connection, const char* method, const char* url, const std::string& body);
    bool contains(HttpTool* connection);
    // Whether the connection is one of this group's, without touching it (it may be long gone).
    bool owns(const HttpTool* connection) const;
    // Marks the connection for removal in the next pass.
    void requestClose(HttpTool* connection);
    void closeAll();
    // Pending, active and closing connections.
    int count() const { return connections_.load(); }
    // count() and the reservations.
    int occupancy() const { return connections_.load() + reserved_.load(); }

    // One pass. Its wait ends when a socket is ready, when wake() is called, or at the earliest request-again
    // or reconnect time of a connection; a timed step that is overdue (it has just failed) is tried again
    // after timeoutSeconds. With nothing timed it waits without limit.
    void selectOnce(int timeoutSeconds);
    void checkSockStatus();
    // Cuts the wait of the pass in progress (or of the next one) short.
    void wake();

private:
    enum class Interest { Keep, On, Off };

    struct Watched {
        HttpTool* connection;
        bool read;
        bool write;
    };

    void setInterest(HttpTool& connection, Interest read, Interest write);
    void activatePending();
    // Fills the wait's entries (the wake-up first); the number of entries.
    int prepareWait(pollfd* entries, Watched* watched);
    // The wait's time-out in milliseconds for poll(), -1 for none.
    int waitMilliseconds(int timeoutSeconds);
    void dispatch(const pollfd* entries, const Watched* watched, int count);
    void closeAfterFailedWait(const Watched* watched, int count, int error);
    void onReadable(HttpTool& connection);
    void onWritable(HttpTool& connection);
    void reconnect(HttpTool& connection);
    // Leaves both interest sets, then closes the socket, so that a reused socket number is never confused.
    void closeSocket(HttpTool& connection);
    void removeClosed();

    std::list<HttpTool*> pending_;
    std::list<HttpTool*> active_;
    std::list<HttpTool*> closing_;
    SocketInterestSet readSet_;
    SocketInterestSet writeSet_;
    // Every connection added and not yet destroyed; its own lock is taken after any other.
    mutable std::mutex membersMutex_;
    std::unordered_set<const HttpTool*> members_;
    std::atomic<int> connections_{0};
    std::atomic<int> reserved_{0};
    // Seconds since 1970 when this pass ran its timed checks; touched by the group's thread only.
    int64_t checkedAt_ = 0;
    // Cuts the wait short when a connection arrives or leaves, a request is queued from another thread, or
    // the group's thread is asked to end.
    WakeEvent wakeEvent_;
};

} // namespace Quor
