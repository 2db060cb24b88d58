/*
 * Drives many sockets from one thread with a poll-based wait, one pass at a time. Other threads
 * queue sockets, interests and requests under the handler mutex and wake the wait; the pass takes
 * them in, waits, raises events and then handles connects, timers, closes and removals. The pass
 * mutex covers all of a pass except the wait, so a socket can be detached while the handler waits.
 * Events run without the handler mutex held by the pass, and for that reason the loops work on
 * copies and check again that a socket is still watched before using it.
 */
#include "SocketHandler.h"

#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <functional>
#include <mutex>

#include "ConsoleTrace.h"
#include "Exception.h"
#include "Socket.h"
#include "SocketError.h"
#include "Utility.h"

namespace Quor {

namespace {

// Must count like Socket::NowSeconds(), as timer starts and close times are subtracted from it.
int64_t nowSeconds() {
    using namespace std::chrono;
    return duration_cast<seconds>(steady_clock::now().time_since_epoch()).count();
}

// A graceful close waits this long for queued output before the socket is closed anyway.
constexpr int64_t kFlushSeconds = 5;

// Negative parts count as zero: 1 and 500000 give 1.5 seconds, -1 and 0 give no wait.
std::chrono::steady_clock::duration waitLimit(long seconds, long microseconds) {
    return std::chrono::seconds(std::max(seconds, 0L)) + std::chrono::microseconds(std::max(microseconds, 0L));
}

} // namespace

SocketHandler::SocketHandler(SocketHandlerLog* log)
    : link_(std::make_shared<SocketHandlerLink>(*this)), log_(log) {}

SocketHandler::~SocketHandler() {
    std::lock_guard pass(link_->passMutex());
    std::vector<Socket*> held;
    std::vector<const Socket*> members;
    {
        std::lock_guard lock(link_->handlerMutex());
        // The lists are emptied first, so that a socket's destructor, which calls Remove(), finds
        // nothing there and logs no warning.
        for (auto& [handle, interest] : sockets_)
            held.push_back(interest.socket);
        held.insert(held.end(), addList_.begin(), addList_.end());
        held.insert(held.end(), rejectList_.begin(), rejectList_.end());
        sockets_.clear();
        addList_.clear();
        rejectList_.clear();
        eraseList_.clear();
    }
    for (Socket* socket : held)
        socket->OnRemoved();
    {
        // Read after the OnRemoved calls, so that changes they make to the members count. Members
        // include sockets that were constructed but never added.
        std::lock_guard lock(link_->handlerMutex());
        members.assign(members_.begin(), members_.end());
        members_.clear();
    }
    for (const Socket* member : members) {
        auto* socket = const_cast<Socket*>(member);
        // An owner may destroy its socket as soon as it sees it released, so the socket is not
        // touched after that.
        if (socket->OwnerDeletes())
            socket->SetReleased();
        else
            delete socket;
    }
    // Last, because the destructors above still reach this handler through the link.
    link_->forgetHandler();
}

void SocketHandler::Wake() {
    wakeEvent_.post();
}

void SocketHandler::WakeIfWaiting() {
    // PlanWait() sets waiting_ under this same mutex. A change made under it before the plan is
    // part of the plan; one made after it finds waiting_ set and ends the wait. Callers such as
    // Add() already hold the mutex, so it must allow its holder to lock it again.
    std::lock_guard lock(link_->handlerMutex());
    if (waiting_)
        wakeEvent_.post();
}

void SocketHandler::SetCallOnConnectCheck() {
    // Stored before the wake-up: a plan that missed the flag has set waiting_ by the time
    // WakeIfWaiting() gets the mutex.
    callOnConnectCheck_.store(true);
    WakeIfWaiting();
}

void SocketHandler::SetTimerCheck() {
    timerCheck_.store(true);
    WakeIfWaiting();
}

void SocketHandler::SetCloseCheck() {
    closeCheck_.store(true);
    WakeIfWaiting();
}

// A paused socket with nothing to write gives 0; poll still reports errors, hang-ups and bad
// handles for it.
short SocketHandler::WaitEvents(const Watch& watch) {
    const bool read = watch.read && !watch.socket->IsReadPaused();
    return static_cast<short>((read ? POLLIN : 0) | (watch.write ? POLLOUT : 0));
}

// The wake-up entry is the last one, so removing it leaves entries whose indexes match the
// watches. Without the drain the next wait would end at once.
bool SocketHandler::TakeWake(std::vector<pollfd>& fds) {
    const bool woken = (fds.back().revents & POLLIN) != 0;
    fds.pop_back();
    if (woken)
        wakeEvent_.drain();
    return woken;
}

void SocketHandler::AddMember(Socket* socket) {
    std::lock_guard lock(link_->handlerMutex());
    members_.insert(socket);
}

void SocketHandler::ForgetMember(Socket* socket) {
    std::lock_guard lock(link_->handlerMutex());
    members_.erase(socket);
}

void SocketHandler::Add(Socket* socket) {
    // The socket is only queued here; the thread that runs the passes takes it in, so its events
    // start there.
    std::lock_guard lock(link_->handlerMutex());
    addList_.push_back(socket);
    WakeIfWaiting();
}

size_t SocketHandler::Count() const {
    std::lock_guard lock(link_->handlerMutex());
    return rejectList_.size() + addList_.size() + sockets_.size();
}

// Sockets still in the add list do not count here, unlike in Count().
bool SocketHandler::IsFull() const {
    std::lock_guard lock(link_->handlerMutex());
    return sockets_.size() >= kMaxCount;
}

bool SocketHandler::HoldsSocket(const Socket* socket) const {
    std::lock_guard lock(link_->handlerMutex());
    return std::any_of(sockets_.begin(), sockets_.end(),
                       [socket](const auto& entry) { return entry.second.socket == socket; });
}

bool SocketHandler::IsPending(const Socket* socket) const {
    std::lock_guard lock(link_->handlerMutex());
    return std::find(addList_.begin(), addList_.end(), socket) != addList_.end();
}

bool SocketHandler::IsInCare(const Socket* socket) const {
    // One lock covers all three searches; otherwise a socket moving from one list to another
    // between them could be missed.
    std::lock_guard lock(link_->handlerMutex());
    return HoldsSocket(socket) || IsPending(socket) ||
           std::find(rejectList_.begin(), rejectList_.end(), socket) != rejectList_.end();
}

void SocketHandler::Discard(Socket* socket) {
    // Only listed here: LetGoRejects() tells the socket and lets it go on the thread that runs the
    // pass.
    std::lock_guard lock(link_->handlerMutex());
    rejectList_.push_back(socket);
    WakeIfWaiting();
}

// Searches by object and not by handle, since another socket may be held under the same number.
// The caller holds the handler mutex for as long as it uses the result.
SocketHandler::Interest* SocketHandler::FindInterest(const Socket& socket) {
    for (auto& [handle, interest] : sockets_)
        if (interest.socket == &socket)
            return &interest;
    return nullptr;
}

void SocketHandler::SetInterest(Socket& socket, bool read, bool write) {
    std::lock_guard lock(link_->handlerMutex());
    Interest* interest = FindInterest(socket);
    // An interest set before the socket is taken in has no entry and is dropped; TakeIn()
    // therefore asks the socket for it again. An unchanged interest causes no wake-up.
    if (interest == nullptr || (interest->read == read && interest->write == write))
        return;
    interest->read = read;
    interest->write = write;
    WakeIfWaiting();
}

void SocketHandler::ClearInterest(Socket& socket) {
    SetInterest(socket, false, false);
}

void SocketHandler::Remove(Socket* socket) {
    std::lock_guard lock(link_->handlerMutex());
    // The codes -1, -2 and -3 below tell whether the socket was still watched, waiting to be added
    // or refused.
    members_.erase(socket);
    for (auto it = sockets_.begin(); it != sockets_.end(); ++it)
        if (it->second.socket == socket) {
            sockets_.erase(it);
            LogError(socket, "Remove", -1, "Socket destructor called while still in use",
                     SocketHandlerLog::LOG_LEVEL_WARNING);
            break;
        }
    if (auto it = std::find(addList_.begin(), addList_.end(), socket); it != addList_.end()) {
        addList_.erase(it);
        LogError(socket, "Remove", -2, "Socket destructor called while still in use",
                 SocketHandlerLog::LOG_LEVEL_WARNING);
    }
    if (auto it = std::find(rejectList_.begin(), rejectList_.end(), socket); it != rejectList_.end()) {
        rejectList_.erase(it);
        LogError(socket, "Remove", -3, "Socket destructor called while still in use",
                 SocketHandlerLog::LOG_LEVEL_WARNING);
    }
    // Its number goes too, so that EraseRemoved() has nothing left to look up for it.
    std::erase(eraseList_, socket->UniqueId());
}

void SocketHandler::LogError(Socket* socket, const std::string& function, int code,
                             const std::string& message, SocketHandlerLog::Level level) {
    if (log_ != nullptr)
        log_->error(*this, socket, function, code, message, level);
}

// Waits for the limit at most, even if nothing is due.
int SocketHandler::Poll(long seconds, long microseconds) {
    return Pass(waitLimit(seconds, microseconds), false);
}

// The limit matters here only in the cases NextDueTime() names; otherwise the wait lasts until an
// event, a wake-up or the earliest timer.
int SocketHandler::PollForEvents(long seconds, long microseconds) {
    return Pass(waitLimit(seconds, microseconds), true);
}

int SocketHandler::Pass(Clock::duration limit, bool untilEvent) {
    std::unique_lock pass(link_->passMutex());
    // Before the plan, so that sockets just added are already watched in this pass.
    Intake();
    const WaitPlan plan = PlanWait(limit, untilEvent);
    std::vector<pollfd> fds;
    fds.reserve(plan.watches.size() + 1);
    for (const Watch& watch : plan.watches)
        fds.push_back({watch.handle, WaitEvents(watch), 0});
    fds.push_back({wakeEvent_.handle(), POLLIN, 0});
    // Released for the wait, so that a destructor in DetachFromHandler() need not sit it out. The
    // socket pointers in the plan may therefore be stale afterwards, and Dispatch() checks each
    // before use.
    pass.unlock();
    int ready = Wait(fds, plan.end);
    EndWait();
    pass.lock();
    // The wake-up is not a ready socket: with two sockets and the wake-up ready, 3 becomes 2.
    if (TakeWake(fds))
        --ready;
    Dispatch(plan.watches, fds);
    // The order lets a pass finish what it starts: a close requested by an event or a timer is
    // seen by HandleCloses(), and what that lists for removal is erased right after.
    HandleConnected();
    HandleTimers();
    HandleCloses();
    EraseRemoved();
    LetGoRejects();
    return ready;
}

void SocketHandler::DropAll(int error) {
    std::lock_guard pass(link_->passMutex());
    // Sockets still waiting to be added are taken in first, as far as there is room, so that they
    // are told of the failure too.
    Intake();
    for (auto [handle, socket] : Snapshot())
        if (StillWatched(handle, socket))
            socket->OnHandlerFailure(error);
    HandleCloses();
    EraseRemoved();
    LetGoRejects();
}

void SocketHandler::Intake() {
    for (;;) {
        Socket* socket;
        {
            std::lock_guard lock(link_->handlerMutex());
            if (addList_.empty())
                return;
            // The rest stay in the add list and are tried again in a later pass.
            if (sockets_.size() >= kMaxCount) {
                LogError(nullptr, "Add", static_cast<int>(addList_.size()), "socket limit reached",
                         SocketHandlerLog::LOG_LEVEL_WARNING);
                return;
            }
            // Read but not removed yet. Add() appends at the end, and a destructor needs the pass
            // mutex held here, so TakeIn() pops this same socket.
            socket = addList_.front();
        }
        TakeIn(socket);
    }
}

// Moves the first socket of the add list to where it belongs. The move happens under one lock,
// so the socket is always in one of the handler's lists; events run afterwards, outside it.
void SocketHandler::TakeIn(Socket* socket) {
    int handle = socket->GetSocket();
    if (handle == -1) {
        {
            std::lock_guard lock(link_->handlerMutex());
            addList_.pop_front();
            rejectList_.push_back(socket);
        }
        // The number in these trace lines tells which way the socket took; the same text is
        // printed for valid handles.
        ConsoleTrace::print("=====> 1 SOCKET INVALID_SOCKET(%d)\n", handle);
        LogError(socket, "Add", -1, "Invalid socket", SocketHandlerLog::LOG_LEVEL_FATAL);
        return;
    }
    if (!ResolveSameHandle(socket))
        return;
    if (socket->CloseAndDelete()) {
        {
            std::lock_guard lock(link_->handlerMutex());
            addList_.pop_front();
            // It enters the watched sockets although it is leaving, because EraseRemoved() looks
            // there for the numbers in the erase list.
            sockets_[handle] = {socket, false, false};
            eraseList_.push_back(socket->UniqueId());
        }
        ConsoleTrace::print("=====> 5 SOCKET INVALID_SOCKET(%d)\n", handle);
        LogError(socket, "Add", 0, "Added socket with SetCloseAndDelete() true",
                 SocketHandlerLog::LOG_LEVEL_WARNING);
        socket->OnRemoved();
        socket->Close();
        return;
    }
    ConsoleTrace::print("=====> 6 SOCKET INVALID_SOCKET(%d)\n", handle);
    // The request may have come before the socket was watched, and HandleConnected() lowers the
    // check when it finds no socket with one. It is raised again now that the socket can be found.
    if (socket->CallOnConnect())
        SetCallOnConnectCheck();
    if (socket->TimerRunning())
        SetTimerCheck();
    {
        std::lock_guard lock(link_->handlerMutex());
        addList_.pop_front();
        sockets_[handle] = {socket, false, false};
    }
    // The socket sets its own interest, under its output lock, so that a send racing with the
    // intake cannot lose its write interest.
    socket->UpdateInterest();
    ConsoleTrace::print(socket->IsConnecting() ? "=====> 7 SOCKET INVALID_SOCKET(%d)\n"
                                               : "=====> 8 SOCKET INVALID_SOCKET(%d)\n",
                        handle);
    ConsoleTrace::print("=====> 9 SOCKET INVALID_SOCKET(%d)\n", handle);
}

// A socket whose handle is already watched: the newer socket wins, since the older one's handle
// must have been closed and reused. False when the socket was not taken in.
bool SocketHandler::ResolveSameHandle(Socket* socket) {
    int handle = socket->GetSocket();
    std::unique_lock lock(link_->handlerMutex());
    auto it = sockets_.find(handle);
    if (it == sockets_.end())
        return true;
    Socket* held = it->second.socket;
    if (held == socket) {
        // Dropped from the add list but not refused, since a refusal could destroy a socket that
        // is still watched.
        addList_.pop_front();
        lock.unlock();
        ConsoleTrace::print("=====> 3 SOCKET INVALID_SOCKET(%d)\n", handle);
        LogError(socket, "Add", -1, "Attempt to add socket already in controlled queue (same uid)",
                 SocketHandlerLog::LOG_LEVEL_ERROR);
        return false;
    }
    // With 9 held and 7 arriving, the arriving socket is refused; with 7 held and 9 arriving, the
    // held one makes way.
    if (held->UniqueId() > socket->UniqueId()) {
        addList_.pop_front();
        rejectList_.push_back(socket);
        lock.unlock();
        ConsoleTrace::print("=====> 4 SOCKET INVALID_SOCKET(%d)\n", handle);
        LogError(socket, "Add", -1, "Attempt to add socket already in controlled queue (older uid)",
                 SocketHandlerLog::LOG_LEVEL_ERROR);
        return false;
    }
    // The held socket leaves as a refused one: it is told, and destroyed or let go as usual.
    sockets_.erase(it);
    rejectList_.push_back(held);
    lock.unlock();
    ConsoleTrace::print("=====> 2 SOCKET INVALID_SOCKET(%d)\n", handle);
    LogError(socket, "Add", -1, "Replacing socket already in controlled queue (newer uid)",
             SocketHandlerLog::LOG_LEVEL_WARNING);
    return true;
}

SocketHandler::WaitPlan SocketHandler::PlanWait(Clock::duration limit, bool untilEvent) {
    std::lock_guard lock(link_->handlerMutex());
    WaitPlan plan;
    // A closed socket can stay listed until it is erased; its old number is left out, as it may
    // already belong to something else.
    for (const auto& [handle, interest] : sockets_)
        if (interest.socket->GetSocket() != -1)
            plan.watches.push_back({handle, interest.socket, interest.read, interest.write});
    const Clock::time_point now = Clock::now();
    plan.end = untilEvent ? NextDueTime(now, limit) : now + limit;
    // Set under the lock that covered the plan, so no change can fall between the two unnoticed.
    waiting_ = true;
    return plan;
}

// Connects and closes in progress are looked at again after the limit, as they may need another
// pass without any event (a graceful close's deadline); so is everything when no wake-up handle
// could be had, since nothing else would end the wait.
std::optional<SocketHandler::Clock::time_point> SocketHandler::NextDueTime(Clock::time_point now,
                                                                           Clock::duration limit) const {
    if (wakeEvent_.handle() < 0 || callOnConnectCheck_.load() || closeCheck_.load())
        return now + limit;
    // A socket added after Intake() but before the plan caused no wake-up, so the wait must end at
    // once for it. When the handler is full this does not apply, or the passes would spin without
    // waiting.
    if (!rejectList_.empty() || (!addList_.empty() && sockets_.size() < kMaxCount))
        return now;
    return EarliestTimerExpiry();
}

std::optional<SocketHandler::Clock::time_point> SocketHandler::EarliestTimerExpiry() const {
    std::optional<Clock::time_point> earliest;
    for (const auto& [handle, interest] : sockets_) {
        if (!interest.socket->TimerRunning())
            continue;
        // Start 100 and limit 5 give second 106, the first at which HandleTimers() finds the timer
        // expired. This needs Clock to be the clock the timers count on.
        const Clock::time_point expiry{std::chrono::seconds(interest.socket->TimerExpirySecond())};
        if (!earliest || expiry < *earliest)
            earliest = expiry;
    }
    return earliest;
}

void SocketHandler::EndWait() {
    std::lock_guard lock(link_->handlerMutex());
    // Changes from here on post no wake-up; the next plan reads them under this mutex.
    waiting_ = false;
}

int SocketHandler::WaitForReadiness(pollfd* fds, nfds_t count, const timespec* timeout) {
    return ::ppoll(fds, count, timeout, nullptr);
}

int SocketHandler::Wait(std::vector<pollfd>& fds, const std::optional<Clock::time_point>& end) {
    // An end already past leaves zero, which polls without waiting, whereas no end passes null and
    // waits without limit. With 1.25 seconds left this becomes 1 second and 250000000 nanoseconds.
    timespec timeout{};
    if (end) {
        const auto left = std::chrono::duration_cast<std::chrono::nanoseconds>(
            std::max(*end - Clock::now(), Clock::duration::zero()));
        timeout.tv_sec = static_cast<time_t>(left.count() / 1000000000);
        timeout.tv_nsec = static_cast<long>(left.count() % 1000000000);
    }
    int ready = WaitForReadiness(fds.data(), fds.size(), end ? &timeout : nullptr);
    if (ready >= 0)
        return ready;
    // A signal counts as a pass with nothing ready: the entries are cleared so that Dispatch()
    // sees no events, while timers and closes still run.
    if (errno == EINTR) {
        for (pollfd& fd : fds)
            fd.revents = 0;
        return 0;
    }
    HandleWaitFailure();
    for (pollfd& fd : fds)
        fd.revents = 0;
    return ready;
}

void SocketHandler::HandleWaitFailure() {
    // Taken first, since logging may change errno. Codes that do not throw below let the pass go
    // on, and Pass() returns the negative result.
    int code = SocketError::last();
    std::string text = SocketError::text(code);
    if (code == SocketError::kBadAddress)
        LogError(nullptr, "SocketHandler::Select", code, text, SocketHandlerLog::LOG_LEVEL_ERROR);
    else if (code == SocketError::kInvalidArgument)
        LogError(nullptr, "SocketHandler::Select", code, text, SocketHandlerLog::LOG_LEVEL_FATAL);
    ConsoleTrace::print("error on select(): %d %s\n", code, text.c_str());
    if (code == SocketError::kNetworkDown)
        throw Exception("Network subsystem failure");
    if (code == SocketError::kNotInitialised)
        throw Exception("WSAStartup not successfully called");
}

// Compares the pointer without following it, so it may be asked about a socket that has been
// destroyed.
bool SocketHandler::StillWatched(int handle, const Socket* socket) const {
    std::lock_guard lock(link_->handlerMutex());
    auto it = sockets_.find(handle);
    return it != sockets_.end() && it->second.socket == socket;
}

// A copy lets the events add or remove sockets without upsetting the loop; entries can go stale
// meanwhile, so the loops check StillWatched().
std::vector<std::pair<int, Socket*>> SocketHandler::Snapshot() const {
    std::lock_guard lock(link_->handlerMutex());
    std::vector<std::pair<int, Socket*>> snapshot;
    for (const auto& [handle, interest] : sockets_)
        snapshot.emplace_back(handle, interest.socket);
    return snapshot;
}

void SocketHandler::Dispatch(const std::vector<Watch>& watches, const std::vector<pollfd>& fds) {
    for (size_t i = 0; i < watches.size(); ++i) {
        const Watch& watch = watches[i];
        Socket* socket = watch.socket;
        short events = fds[i].revents;
        if (!StillWatched(watch.handle, socket))
            continue;
        // The handle is not open, so there is nothing to read or write and the socket leaves
        // without a Close() here.
        if (events & POLLNVAL) {
            LogError(socket, "SocketHandler::Select", -1, "Bad fd in fd_set (2)",
                     SocketHandlerLog::LOG_LEVEL_ERROR);
            RemoveFromCare(socket);
            continue;
        }
        // Like the platform readiness sets: failures show as readable (the read reports them),
        // a failed connect as writable (the connect check reports it).
        bool readable = watch.read && (events & (POLLIN | POLLHUP | POLLERR));
        bool writable = watch.write && (events & (POLLOUT | POLLHUP | POLLERR));
        // Left for a socket whose error no read or write will report. POLLERR with only write
        // watched makes it writable and not failed; with neither watched it is failed.
        bool failed = (events & POLLERR) && !readable && !writable;
        if (readable || socket->IsReadPaused())
            socket->OnRead();
        // OnRead() may have ended in the socket's removal, so it is looked up again before every
        // further event.
        if (writable && StillWatched(watch.handle, socket))
            socket->OnWrite();
        if (failed && StillWatched(watch.handle, socket))
            socket->OnSocketError();
    }
}

void SocketHandler::HandleConnected() {
    // Lowered before the loop, so that a request arriving during it raises the check again and is
    // not lost.
    if (!callOnConnectCheck_.exchange(false))
        return;
    bool handled = false;
    for (auto [handle, socket] : Snapshot()) {
        if (!StillWatched(handle, socket) || !socket->CallOnConnect())
            continue;
        handled = true;
        {
            // Set under the socket's mutex, so that a waiter cannot test for the connection, miss
            // it and then sleep through the signal.
            std::lock_guard lock(socket->SocketMutex());
            socket->SetConnected(true);
            socket->SignalSocketLocked();
        }
        // Output queued while connecting goes out before the socket hears that it is connected.
        if (socket->HasQueuedOutput())
            socket->OnWrite();
        if (StillWatched(handle, socket))
            socket->OnConnected();
        socket->SetCallOnConnect(false);
    }
    // Kept up for one more pass, which lowers it if no socket asks any longer.
    if (handled)
        callOnConnectCheck_.store(true);
}

void SocketHandler::HandleTimers() {
    if (!timerCheck_.load())
        return;
    int64_t now = nowSeconds();
    // Timers count whole seconds, so one look per second is enough however often passes run.
    if (now == lastTimerCheck_)
        return;
    lastTimerCheck_ = now;
    for (auto [handle, socket] : Snapshot()) {
        if (!StillWatched(handle, socket) || !socket->TimerExpired(now))
            continue;
        // Cleared before the event, so that a timer the event sets is kept.
        socket->ClearTimer();
        if (socket->IsConnecting()) {
            socket->OnConnectTimedOut();
            // The connect timer starts anew, so a socket that goes on connecting is told again
            // after the same time.
            if (socket->ConnectTimeout() != 0)
                socket->SetTimer(socket->ConnectTimeout());
        } else {
            socket->OnTimedOut();
        }
    }
}

void SocketHandler::HandleCloses() {
    if (!closeCheck_.exchange(false))
        return;
    bool handled = false;
    for (auto [handle, socket] : Snapshot()) {
        // A socket removed earlier in this pass is still listed until EraseRemoved(); without
        // IsLeaving() it would be told of its removal twice.
        if (!StillWatched(handle, socket) || !socket->CloseAndDelete() || IsLeaving(socket))
            continue;
        handled = true;
        if (socket->IsLost()) {
            // Its destruction closes the handle.
            RemoveFromCare(socket);
            continue;
        }
        // With the close requested at second 100, queued output still gets its chance at 104; at
        // 105 the socket is closed below whatever is left.
        if (socket->FlushesBeforeClose() && socket->IsConnected() &&
            nowSeconds() - socket->CloseTime() < kFlushSeconds) {
            if (!CloseGracefully(socket))
                continue;
            socket->ClearInterest();
            ConsoleTrace::print("Close Socket : %d\n", socket->GetSocket());
            socket->Close();
            RemoveFromCare(socket);
            continue;
        }
        if (socket->IsConnected() && socket->HasQueuedOutput())
            LogError(socket, "SocketHandler::Select", -1, "Closing socket while data still left to send",
                     SocketHandlerLog::LOG_LEVEL_WARNING);
        socket->ClearInterest();
        socket->Close();
        RemoveFromCare(socket);
    }
    // Stays up because a graceful close can need further passes without any event; NextDueTime()
    // then keeps the wait within the limit.
    if (handled)
        closeCheck_.store(true);
}

// One step of a graceful close: drain the output, then shut the sending side down, then close.
// True when the socket may be closed now.
bool SocketHandler::CloseGracefully(Socket* socket) {
    if (socket->HasQueuedOutput()) {
        LogError(socket, "SocketHandler::Select", -1, "Sending all data before closing",
                 SocketHandlerLog::LOG_LEVEL_INFO);
        return false;
    }
    if (!socket->ShutdownDone()) {
        // The socket is not closed in the same pass; a later one asks ShutdownDone() again.
        socket->ShutdownSending();
        return false;
    }
    return true;
}

bool SocketHandler::IsLeaving(const Socket* socket) const {
    std::lock_guard lock(link_->handlerMutex());
    return std::find(eraseList_.begin(), eraseList_.end(), socket->UniqueId()) != eraseList_.end();
}

void SocketHandler::RemoveFromCare(Socket* socket) {
    // Told before its number is listed and without the handler mutex. The object stays watched
    // until EraseRemoved(), so the caller may still use it.
    socket->OnRemoved();
    std::lock_guard lock(link_->handlerMutex());
    eraseList_.push_back(socket->UniqueId());
}

void SocketHandler::EraseRemoved() {
    std::vector<uint32_t> erase;
    {
        std::lock_guard lock(link_->handlerMutex());
        // Numbers listed while the loop runs, by a destructor's effects for instance, go into the
        // emptied list and wait for the next call.
        erase.swap(eraseList_);
    }
    for (uint32_t uid : erase) {
        Socket* socket = nullptr;
        bool destroy = false;
        bool ownerDeletes = false;
        {
            std::lock_guard lock(link_->handlerMutex());
            auto it = std::find_if(sockets_.begin(), sockets_.end(), [uid](const auto& entry) {
                return entry.second.socket->UniqueId() == uid;
            });
            // Gone already; searching by number avoids following a pointer to a destroyed socket.
            if (it == sockets_.end())
                continue;
            socket = it->second.socket;
            sockets_.erase(it);
            ownerDeletes = socket->OwnerDeletes();
            // Owner-deletes wins over destroy-on-removal. With neither set the socket merely
            // leaves the list and remains a member, which the handler's destructor deletes if
            // nobody did before.
            destroy = socket->DestroyOnRemoval() && !ownerDeletes;
            if (destroy)
                members_.erase(socket);
        }
        if (socket->DestroyOnRemoval()) {
            ConsoleTrace::print("================================== delete SOCKET : <%08X, %d>\n",
                                traceId(socket), socket->GetSocket());
            if (ownerDeletes)
                ConsoleTrace::print("Disconnect : <%08X, %d>\n", traceId(socket), socket->GetSocket());
        }
        // Outside the handler mutex, as the destructor runs the socket's own code. Releasing is
        // the last step, since the owner may destroy the socket at once.
        if (destroy)
            delete socket;
        else if (ownerDeletes)
            socket->SetReleased();
    }
}

void SocketHandler::LetGoRejects() {
    for (;;) {
        Socket* socket;
        {
            std::lock_guard lock(link_->handlerMutex());
            if (rejectList_.empty())
                return;
            socket = rejectList_.front();
        }
        // Still listed while it is told, so that nobody hands it back in the meantime.
        socket->OnRemoved();
        // Both flags are read after OnRemoved(), which may have changed them.
        bool destroy;
        bool ownerDeletes;
        {
            std::lock_guard lock(link_->handlerMutex());
            // Still the socket told above: Discard() appends at the end, so the front has not
            // changed.
            rejectList_.pop_front();
            ownerDeletes = socket->OwnerDeletes();
            destroy = socket->DestroyOnRemoval() && !ownerDeletes;
            if (destroy)
                members_.erase(socket);
        }
        if (destroy)
            delete socket;
        else if (ownerDeletes)
            socket->SetReleased();
    }
}

} // namespace Quor
