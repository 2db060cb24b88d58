#pragma once

#include <poll.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "SocketHandlerLink.h"
#include "SocketHandlerLog.h"
#include "WakeEvent.h"

namespace Quor {

class Socket;

// Drives up to 64 sockets: one pass takes in new sockets, waits for readiness, calls each ready
// socket's read, write or error operation, completes connects, runs timers, closes the sockets
// that asked for it and erases them. One thread runs all passes; other threads only hand sockets
// in, ask what it holds, set a socket's flags and send.
class SocketHandler {
public:
    static constexpr size_t kMaxCount = 64;
    static constexpr size_t kTcpLineSize = 8192;

    explicit SocketHandler(SocketHandlerLog* log = nullptr);
    // Every socket created on the handler goes with it, except those whose owner deletes them:
    // they are let go (released). Runs between passes, never during one.
    virtual ~SocketHandler();
    SocketHandler(const SocketHandler&) = delete;
    SocketHandler& operator=(const SocketHandler&) = delete;

    // Hands a socket in; the next pass takes it into the watched set when there is room.
    void Add(Socket* socket);
    // One pass with a readiness wait of at most the given time. Throws Exception when the wait
    // failed in a way that does not pass (DropAll is the answer to that).
    int Poll(long seconds, long microseconds);
    // One pass whose wait has no period: it ends when a socket is ready, the handler is woken (a
    // socket handed in, closed, given new interest or a timer, an owner's Wake) or a timer runs
    // out. While a connect or close is being handled it waits at most the given time. Throws
    // as Poll does.
    int PollForEvents(long seconds, long microseconds);
    // After a failed wait: every socket taken in ends as lost and is removed (and destroyed
    // unless its owner deletes it), so that nothing waits on a wait that cannot work.
    void DropAll(int error);

    // Sockets watched, waiting to be taken in, and refused but not yet let go.
    size_t Count() const;
    // Whether the watched set is full (sockets waiting to be taken in do not count).
    bool IsFull() const;
    // These compare the address only; the socket may be gone.
    bool HoldsSocket(const Socket* socket) const;
    bool IsPending(const Socket* socket) const;

    // Runs action(socket) under the handler mutex when the socket was created on this handler
    // and is not being destroyed; during the call it cannot go. False otherwise.
    template <class Action> bool WithLiveSocket(const Socket* socket, Action&& action);
    // For WithLiveSocket: whether the handler watches, takes in or refuses the socket.
    bool IsInCare(const Socket* socket) const;
    // For WithLiveSocket: takes a socket that has left the handler's care back, so that the
    // next pass lets it go (and destroys it when destroy-on-removal is set).
    void Discard(Socket* socket);

    void SetInterest(Socket& socket, bool read, bool write);
    void ClearInterest(Socket& socket);
    // Drops a socket that is being destroyed from every list.
    void Remove(Socket* socket);
    void LogError(Socket* socket, const std::string& function, int code, const std::string& message,
                  SocketHandlerLog::Level level);

    // Ends the current readiness wait at once: an owner has made room for a paused socket.
    void Wake();

    // Each also ends a wait in progress, which may not have taken the change into account.
    void SetCallOnConnectCheck();
    void SetTimerCheck();
    void SetCloseCheck();

protected:
    // The readiness wait; ppoll's contract.
    virtual int WaitForReadiness(pollfd* fds, nfds_t count, const timespec* timeout);

private:
    friend class Socket;

    struct Interest {
        Socket* socket;
        bool read;
        bool write;
    };
    struct Watch {
        int handle;
        Socket* socket;
        bool read;
        bool write;
    };
    using Clock = std::chrono::steady_clock;
    // What one wait watches, and until when it waits (none: until a socket is ready or a wake-up).
    struct WaitPlan {
        std::vector<Watch> watches;
        std::optional<Clock::time_point> end;
    };

    std::shared_ptr<SocketHandlerLink> Link() const { return link_; }
    void AddMember(Socket* socket);
    void ForgetMember(Socket* socket);

    void Intake();
    void TakeIn(Socket* socket);
    bool ResolveSameHandle(Socket* socket);
    int Pass(Clock::duration limit, bool untilEvent);
    // Takes the watches and the wait's end under the handler mutex and marks the wait as begun:
    // from then on a change made by another thread wakes it.
    WaitPlan PlanWait(Clock::duration limit, bool untilEvent);
    std::optional<Clock::time_point> NextDueTime(Clock::time_point now, Clock::duration limit) const;
    std::optional<Clock::time_point> EarliestTimerExpiry() const;
    void EndWait();
    void WakeIfWaiting();
    // What the wait watches a socket for: a paused socket is not watched for reading, as its
    // reads report nothing; its owner's Wake (or any other end of a wait) brings its empty reads.
    static short WaitEvents(const Watch& watch);
    // Takes the wake-up entry off the wait's entries; whether it fired.
    bool TakeWake(std::vector<pollfd>& fds);
    int Wait(std::vector<pollfd>& fds, const std::optional<Clock::time_point>& end);
    void HandleWaitFailure();
    void Dispatch(const std::vector<Watch>& watches, const std::vector<pollfd>& fds);
    void HandleConnected();
    void HandleTimers();
    void HandleCloses();
    bool CloseGracefully(Socket* socket);
    void EraseRemoved();
    void LetGoRejects();
    void RemoveFromCare(Socket* socket);
    // Removed already and waiting for the erase step.
    bool IsLeaving(const Socket* socket) const;
    std::vector<std::pair<int, Socket*>> Snapshot() const;
    bool StillWatched(int handle, const Socket* socket) const;
    Interest* FindInterest(const Socket& socket);

    std::shared_ptr<SocketHandlerLink> link_;
    SocketHandlerLog* log_;
    // Watched sockets by handle, ordered by handle.
    std::map<int, Interest> sockets_;
    std::list<Socket*> addList_;
    std::list<Socket*> rejectList_;
    std::vector<uint32_t> eraseList_;
    // Every socket created on this handler and not yet being destroyed.
    std::set<const Socket*> members_;
    std::atomic<bool> callOnConnectCheck_{false};
    std::atomic<bool> timerCheck_{false};
    std::atomic<bool> closeCheck_{false};
    int64_t lastTimerCheck_ = 0;
    // Set (under the handler mutex) from the moment a pass has taken what it waits for until its
    // wait has returned.
    bool waiting_ = false;
    WakeEvent wakeEvent_;
};

template <class Action> bool SocketHandler::WithLiveSocket(const Socket* socket, Action&& action) {
    std::lock_guard lock(link_->handlerMutex());
    if (members_.count(socket) == 0)
        return false;
    action(const_cast<Socket&>(*socket));
    return true;
}

} // namespace Quor
